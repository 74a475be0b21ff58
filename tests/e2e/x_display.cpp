// Xvfb on a free display number, xwd screenshots parsed here, xdotool key events.
#include "x_display.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <png.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::int32_t first_display = 90;
constexpr std::int32_t last_display = 120;
// A loaded machine can take its time to bring up an X server.
constexpr double server_start_seconds = 20.0;
constexpr double command_seconds = 20.0;

// True when an X server accepts connections on the socket: a socket file alone may be left over
// from a server that was killed.
bool server_listens(const std::string& socket_path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listening;
}

// Xvfb writes its pid into the lock file of the display it owns; -1 when there is none.
long lock_owner(std::int32_t display) {
    std::ifstream lock("/tmp/.X" + std::to_string(display) + "-lock");
    long owner = -1;
    return lock >> owner ? owner : -1;
}

// A display whose lock names a live process is someone else's. A lock left by a server that
// was killed is taken over by the next server started on that number.
bool display_in_use(std::int32_t display) {
    const long owner = lock_owner(display);
    return owner > 0 && (kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM);
}

std::uint32_t read_card32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Shift that brings the lowest set bit of a channel mask to bit 0.
std::int32_t mask_shift(std::uint32_t mask) {
    std::int32_t shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

bool read_xwd(const std::string& path, Screenshot& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    // The header is 25 big-endian 32-bit fields, then the window name.
    if (data.size() < 100) {
        error = "short XWD file " + path;
        return false;
    }
    std::uint32_t field[25];
    for (int i = 0; i < 25; ++i)
        field[i] = read_card32(&data[4 * static_cast<std::size_t>(i)]);
    const std::uint32_t header_size = field[0];
    const std::uint32_t format = field[2];
    const std::uint32_t width = field[4];
    const std::uint32_t height = field[5];
    const std::uint32_t byte_order = field[7];
    const std::uint32_t bits_per_pixel = field[11];
    const std::uint32_t bytes_per_line = field[12];
    const std::uint32_t red_mask = field[14];
    const std::uint32_t green_mask = field[15];
    const std::uint32_t blue_mask = field[16];
    const std::uint32_t colour_count = field[19];
    // Only what a TrueColor server screen gives: ZPixmap (2) at 24 or 32 bits per pixel.
    if (format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32)) {
        error = "XWD format " + std::to_string(format) + " at " + std::to_string(bits_per_pixel) +
                " bits per pixel is not a TrueColor screen";
        return false;
    }
    const std::size_t pixels_at = header_size + 12u * colour_count;
    const std::size_t bytes_per_pixel = bits_per_pixel / 8;
    if (data.size() < pixels_at + static_cast<std::size_t>(bytes_per_line) * height) {
        error = "XWD file " + path + " is cut short";
        return false;
    }
    const std::int32_t red_shift = mask_shift(red_mask);
    const std::int32_t green_shift = mask_shift(green_mask);
    const std::int32_t blue_shift = mask_shift(blue_mask);
    out.w = static_cast<std::int32_t>(width);
    out.h = static_cast<std::int32_t>(height);
    out.rgb.assign(static_cast<std::size_t>(width) * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = &data[pixels_at + static_cast<std::size_t>(y) * bytes_per_line];
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * bytes_per_pixel;
            std::uint32_t value = 0;
            for (std::size_t b = 0; b < bytes_per_pixel; ++b) {
                // byte_order 0 is least significant byte first.
                const std::size_t at = byte_order == 0 ? b : bytes_per_pixel - 1 - b;
                value |= static_cast<std::uint32_t>(p[at]) << (8 * b);
            }
            const std::uint32_t r = (value & red_mask) >> red_shift;
            const std::uint32_t g = (value & green_mask) >> green_shift;
            const std::uint32_t b = (value & blue_mask) >> blue_shift;
            out.rgb[static_cast<std::size_t>(y) * width + x] = r << 16 | g << 8 | b;
        }
    }
    return true;
}

bool write_png(const Screenshot& shot, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shot.w), static_cast<png_uint_32>(shot.h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(shot.w) * 3);
    for (std::int32_t y = 0; y < shot.h; ++y) {
        for (std::int32_t x = 0; x < shot.w; ++x) {
            const std::uint32_t c = shot.at(x, y);
            row[3 * static_cast<std::size_t>(x)] = static_cast<png_byte>(c >> 16);
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(c >> 8);
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool VirtualDisplay::start(const std::string& work_dir) {
    work_dir_ = work_dir;
    for (std::int32_t n = first_display; n <= last_display; ++n) {
        if (display_in_use(n))
            continue;
        const std::string display = ":" + std::to_string(n);
        ChildOptions options;
        // -noreset: by default the server resets whenever its last client leaves (after each
        // xwd or xdotool before the game has connected), and a game connecting during a reset
        // is turned away.
        options.argv = {"Xvfb",       display,     "-screen", "0",
                        "640x480x24", "-nolisten", "tcp",     "-noreset"};
        options.stderr_path = work_dir + "/xvfb.log";
        if (!server_.start(options))
            return false;
        const double deadline = now_seconds() + server_start_seconds;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        bool ready = false;
        // Ready once the lock is ours and the server answers; a server that loses the race for
        // the number to another test ends at once, and the next number is tried.
        while (server_.running() && now_seconds() < deadline) {
            if (lock_owner(n) == static_cast<long>(server_.pid()) && server_listens(socket)) {
                ready = true;
                break;
            }
            pause_for(0.02);
        }
        if (ready) {
            name_ = display;
            return true;
        }
        server_.kill_group();
    }
    return false;
}

void VirtualDisplay::end_server(int signal) {
    if (!server_.running())
        return;
    ::kill(server_.pid(), signal);
    server_.wait_for_exit(server_start_seconds);
}

void VirtualDisplay::stop() {
    // Ended gently, the server removes its lock and socket for the next one.
    server_.terminate(5.0);
}

bool VirtualDisplay::screenshot(Screenshot& out, std::string& error) {
    const std::string path = work_dir_ + "/screen.xwd";
    ChildOptions options;
    options.argv = {"xwd", "-root", "-display", name_, "-silent", "-out", path};
    options.stderr_path = work_dir_ + "/xwd.log";
    if (run_command(options, command_seconds) != 0) {
        error = "xwd failed on display " + name_;
        return false;
    }
    return read_xwd(path, out, error);
}

bool VirtualDisplay::xdotool(const std::vector<std::string>& args) {
    ChildOptions options;
    options.argv = {"xdotool"};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.set_env = {env()};
    options.stderr_path = work_dir_ + "/xdotool.log";
    return run_command(options, command_seconds) == 0;
}

bool VirtualDisplay::key_down(const std::string& key) {
    return xdotool({"keydown", key});
}

bool VirtualDisplay::key_up(const std::string& key) {
    return xdotool({"keyup", key});
}

bool VirtualDisplay::mouse_move(std::int32_t x, std::int32_t y) {
    return xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

bool VirtualDisplay::mouse_down(int button) {
    return xdotool({"mousedown", std::to_string(button)});
}

bool VirtualDisplay::mouse_up(int button) {
    return xdotool({"mouseup", std::to_string(button)});
}
