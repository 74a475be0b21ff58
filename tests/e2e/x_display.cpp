// Xvfb on a free display number, screenshots and windows read through the test's own connection
// to it, xdotool key and pointer events.
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
    // The copy adds no terminator; the zeroed address and the byte held back provide it, and a
    // longer path is cut.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listening;
}

// Xvfb writes its pid into the lock file of the display it owns; -1 when there is none.
long lock_owner(std::int32_t display) {
    std::ifstream lock("/tmp/.X" + std::to_string(display) + "-lock");
    long owner = -1;
    // A missing lock file and one that does not start with a number both fail the extraction and
    // give -1.
    return lock >> owner ? owner : -1;
}

// A display whose lock names a live process is someone else's. A lock left by a server that
// was killed is taken over by the next server started on that number.
bool display_in_use(std::int32_t display) {
    const long owner = lock_owner(display);
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means that it
    // does, under another user. The check for a positive pid comes first because kill takes 0 and
    // negative numbers as groups of processes.
    return owner > 0 && (kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM);
}

// Shift that brings the lowest set bit of a channel mask to bit 0.
std::int32_t mask_shift(unsigned long mask) {
    // A mask of 0xff0000 gives 16 and 0xff gives 0. An empty mask has no set bit to find, so it
    // must end the loop itself.
    std::int32_t shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

bool write_png(const Screenshot& shot, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // With no error handlers given, libpng prints its message and jumps to the point that setjmp
    // marks below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in any libpng call further down comes back here as a second return from setjmp, so
    // this one branch frees the structures and closes the file for all of them.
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
            // The cast keeps the low eight bits of each shifted value, so 0x123456 is written as
            // the bytes 0x12, 0x34, 0x56.
            row[3 * static_cast<std::size_t>(x)] = static_cast<png_byte>(c >> 16);
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(c >> 8);
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a disk that is full may show only here.
    return std::fclose(file) == 0;
}

bool read_png(const std::string& path, PngImage& image, bool with_indices) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // As in write_png, libpng errors jump back to this branch, so a file that is not a PNG ends
    // here with false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.w = png_get_image_width(png, info);
    image.h = png_get_image_height(png, info);
    image.colour_type = png_get_color_type(png, info);
    image.bit_depth = png_get_bit_depth(png, info);
    image.indices.clear();
    // Only at 8 bits is each index a byte of its own; smaller depths pack several into one. Any
    // other image still succeeds, with its header filled in and the indices empty.
    if (with_indices && image.colour_type == PNG_COLOR_TYPE_PALETTE && image.bit_depth == 8) {
        // One byte per pixel lets libpng write each row straight into its place, with row y
        // starting at y * w.
        image.indices.assign(static_cast<std::size_t>(image.w) * image.h, 0);
        for (std::size_t y = 0; y < image.h; ++y)
            png_read_row(png, &image.indices[y * image.w], nullptr);
    }
    // Reading stops without png_read_end, so whatever follows the pixels in the file is not looked
    // at.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

bool VirtualDisplay::start(const std::string& work_dir, std::int32_t width, std::int32_t height) {
    work_dir_ = work_dir;
    for (std::int32_t n = first_display; n <= last_display; ++n) {
        if (display_in_use(n))
            continue;
        const std::string display = ":" + std::to_string(n);
        ChildOptions options;
        // -noreset: by default the server resets whenever its last client leaves (after each
        // xwd or xdotool before the game has connected), and a game connecting during a reset
        // is turned away.
        options.argv = {"Xvfb",
                        display,
                        "-screen",
                        "0",
                        std::to_string(width) + "x" + std::to_string(height) + "x24",
                        "-nolisten",
                        "tcp",
                        "-noreset"};
        options.stderr_path = work_dir + "/xvfb.log";
        // A failed launch ends the whole search; only a server that started but did not become
        // ready leads on to the next number.
        if (!server_.start(options))
            return false;
        const double deadline = now_seconds() + server_start_seconds;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        bool ready = false;
        // Ready once the lock is ours and the server answers; a server that loses the race for
        // the number to another test ends at once, and the next number is tried.
        while (server_.running() && now_seconds() < deadline) {
            // Both checks are needed. The socket alone could be answered by another test's server
            // on the same number, and the lock alone does not show that clients are accepted yet.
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
        // Reached when the server ended by itself and also when it ran out of time. In the second
        // case it must go before server_ is used for the next number.
        server_.kill_group();
    }
    return false;
}

void VirtualDisplay::end_server(int signal) {
    if (!server_.running())
        return;
    // The test's own connection goes first: Xlib ends a program whose server vanishes under it.
    if (connection_)
        XCloseDisplay(static_cast<Display*>(connection_));
    // With the pointer cleared, a later stop() does not close the connection a second time, and
    // connect() opens a new one.
    connection_ = nullptr;
    ::kill(server_.pid(), signal);
    server_.wait_for_exit(server_start_seconds);
}

// The connection is closed before the server is ended, for the same reason as in end_server.
void VirtualDisplay::stop() {
    if (connection_)
        XCloseDisplay(static_cast<Display*>(connection_));
    connection_ = nullptr;
    // Ended gently, the server removes its lock and socket for the next one.
    server_.terminate(5.0);
}

// Every call that talks to the server directly comes through here first. The handler replaces
// Xlib's default, which prints the error and exits, and applies to the whole process. It covers
// failed requests only, not the loss of the connection.
bool VirtualDisplay::connect(std::string& error) {
    // A failed request (a window gone while it is looked at) fails the call, not the test run.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // The connection is opened once and shared by all later calls. After a failure the pointer
    // stays null, so the next call tries again.
    if (!connection_)
        connection_ = XOpenDisplay(name_.c_str());
    if (!connection_)
        error = "cannot connect to display " + name_;
    return connection_ != nullptr;
}

bool VirtualDisplay::screenshot(Screenshot& out, std::string& error) {
    if (!connect(error))
        return false;
    Display* x = static_cast<Display*>(connection_);
    const Screen* screen = DefaultScreenOfDisplay(x);
    // The full screen is just the part that starts at 0,0, so both forms share the pixel
    // conversion below.
    return screenshot({0, 0, WidthOfScreen(screen), HeightOfScreen(screen)}, out, error);
}

bool VirtualDisplay::screenshot(const WindowPlace& part, Screenshot& out, std::string& error) {
    if (!connect(error))
        return false;
    Display* x = static_cast<Display*>(connection_);
    // The root window's image is the screen as shown, every window on it included.
    XImage* image =
        XGetImage(x, DefaultRootWindow(x), part.x, part.y, static_cast<unsigned>(part.w),
                  static_cast<unsigned>(part.h), AllPlanes, ZPixmap);
    // The part must lie wholly on the screen. Otherwise the server refuses the request, the error
    // handler swallows the error, and the null image is what reports it.
    if (!image) {
        error = "cannot read the screen of display " + name_;
        return false;
    }
    // Only what a TrueColor screen gives: 32 bits per pixel.
    if (image->bits_per_pixel != 32) {
        error = "a screen of " + std::to_string(image->bits_per_pixel) + " bits per pixel";
        XDestroyImage(image);
        return false;
    }
    // The masks tell where the server keeps each channel, so the result is 0xRRGGBB whatever their
    // order in the image.
    const std::int32_t red_shift = mask_shift(image->red_mask);
    const std::int32_t green_shift = mask_shift(image->green_mask);
    const std::int32_t blue_shift = mask_shift(image->blue_mask);
    out.w = part.w;
    out.h = part.h;
    out.rgb.resize(static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h));
    for (std::int32_t y = 0; y < part.h; ++y) {
        // Rows in the image are bytes_per_line apart, which may include padding, while rows in the
        // result follow each other directly.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
        std::uint32_t* to =
            &out.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(part.w)];
        for (std::int32_t i = 0; i < part.w; ++i) {
            const std::uint32_t v = row[i];
            // With masks 0xff0000, 0xff00 and 0xff, the value 0xff123456 becomes 0x123456: the top
            // byte is in no mask and drops out.
            to[i] = ((v & image->red_mask) >> red_shift) << 16 |
                    ((v & image->green_mask) >> green_shift) << 8 |
                    ((v & image->blue_mask) >> blue_shift);
        }
    }
    XDestroyImage(image);
    return true;
}

bool VirtualDisplay::xdotool(const std::vector<std::string>& args) {
    ChildOptions options;
    options.argv = {"xdotool"};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    // xdotool is a client of its own and finds the server through this variable, not through the
    // connection held here.
    options.set_env = {env()};
    options.stderr_path = work_dir_ + "/xdotool.log";
    return run_command(options, command_seconds) == 0;
}

// The key stays down after xdotool has ended, until key_up is called with the same name, so a test
// can hold a key for as long as it needs.
bool VirtualDisplay::key_down(const std::string& key) {
    return xdotool({"keydown", key});
}

bool VirtualDisplay::key_up(const std::string& key) {
    return xdotool({"keyup", key});
}

// As with keys, the button stays pressed until mouse_up is called for it, and a drag is made by
// moving the pointer in between.
bool VirtualDisplay::mouse_down(int button) {
    return xdotool({"mousedown", std::to_string(button)});
}

bool VirtualDisplay::mouse_up(int button) {
    return xdotool({"mouseup", std::to_string(button)});
}

bool VirtualDisplay::move_pointer(std::int32_t x, std::int32_t y) {
    return xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

bool VirtualDisplay::pointer_place(std::int32_t& x, std::int32_t& y) {
    std::string error;
    if (!connect(error))
        return false;
    Display* d = static_cast<Display*>(connection_);
    Window root = 0;
    Window child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned int buttons = 0;
    // The query fails when the pointer is on another screen, and x and y are then left as they
    // were. The root coordinates are the screen point; the other values are required by the call
    // but not used.
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &root_x, &root_y, &win_x, &win_y,
                       &buttons))
        return false;
    x = root_x;
    y = root_y;
    return true;
}

namespace {

// The top-level windows of the display, bottom first.
bool top_level_windows(Display* d, std::vector<Window>& windows) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists children in stacking order, lowest first, which is where the order promised
    // by shown_windows comes from.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return false;
    // The ids are copied out before Xlib's list is freed. A display without windows gives a null
    // list and a count of 0, hence an empty result.
    windows.assign(children, children + count);
    if (children)
        XFree(children);
    return true;
}

} // namespace

bool VirtualDisplay::shown_windows(std::vector<WindowPlace>& windows, std::string& error) {
    windows.clear();
    if (!connect(error))
        return false;
    Display* d = static_cast<Display*>(connection_);
    std::vector<Window> all;
    if (!top_level_windows(d, all)) {
        error = "cannot list the windows of display " + name_;
        return false;
    }
    for (Window w : all) {
        XWindowAttributes a{};
        // A window that vanished after it was listed makes the attribute call return 0 and is
        // skipped. The parent of a top-level window is the root, so its position is already a
        // screen position.
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
            windows.push_back({a.x, a.y, a.width, a.height});
    }
    return true;
}

bool VirtualDisplay::destroy_windows(std::string& error) {
    if (!connect(error))
        return false;
    Display* d = static_cast<Display*>(connection_);
    // An atom is a number the server gives to a name, the same for all its clients, so it can be
    // compared with the ones the game has set on its window.
    const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    std::vector<Window> all;
    if (!top_level_windows(d, all)) {
        error = "cannot list the windows of display " + name_;
        return false;
    }
    int destroyed = 0;
    for (Window w : all) {
        Atom* asked = nullptr;
        int asked_count = 0;
        // Fails for a window that has no WM_PROTOCOLS list, or one that is already gone; neither
        // counts as asking.
        if (!XGetWMProtocols(d, w, &asked, &asked_count))
            continue;
        bool wants_delete = false;
        for (int a = 0; a < asked_count; ++a)
            wants_delete = wants_delete || asked[a] == delete_window;
        XFree(asked);
        if (wants_delete) {
            // The server destroys the window without asking the program that made it, unlike
            // click_close_button, which leaves the decision to that program.
            XDestroyWindow(d, w);
            ++destroyed;
        }
    }
    // Waits until the server has handled the requests, so the windows are gone before the caller
    // looks again.
    XSync(d, False);
    if (destroyed == 0)
        error = "no window asks for WM_DELETE_WINDOW";
    return destroyed > 0;
}

bool VirtualDisplay::click_close_button(std::string& error) {
    if (!connect(error))
        return false;
    Display* d = static_cast<Display*>(connection_);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    std::vector<Window> all;
    if (!top_level_windows(d, all)) {
        error = "cannot list the windows of display " + name_;
        return false;
    }
    int sent = 0;
    for (Window w : all) {
        Atom* asked = nullptr;
        int asked_count = 0;
        if (!XGetWMProtocols(d, w, &asked, &asked_count))
            continue;
        for (int a = 0; a < asked_count; ++a) {
            if (asked[a] != delete_window)
                continue;
            // This is the form window managers use: a WM_PROTOCOLS message in 32-bit items, with
            // the wanted action first and a time second.
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = w;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(delete_window);
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the server delivers the event to the client that created
            // the window. The count says that messages were sent, not that the game acted on them.
            sent += XSendEvent(d, w, False, NoEventMask, &event) != 0;
        }
        XFree(asked);
    }
    // Pushes the messages out without waiting, so the window may still be there on return and the
    // caller has to wait for the effect.
    XFlush(d);
    if (sent == 0)
        error = "no window asks for WM_DELETE_WINDOW";
    return sent > 0;
}

bool VirtualDisplay::take_focus_away(std::string& error) {
    if (!connect(error))
        return false;
    Display* d = static_cast<Display*>(connection_);
    // On the default 640x480 screen this place is beyond the right and bottom edges, so the window
    // can hold the focus without covering the game or showing up in screenshots.
    const Window w =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 500, 100, 100, 0,
                            BlackPixel(d, DefaultScreen(d)), WhitePixel(d, DefaultScreen(d)));
    XMapRaised(d, w);
    XSync(d, False);
    // Mapping takes a moment; focus can be given only to a viewable window.
    for (int tries = 0; tries < 100; ++tries) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
            break;
        usleep(10000);
    }
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    // Kept so that give_focus_back can destroy the window; until then it stays mapped.
    focus_thief_ = w;
    return true;
}

bool VirtualDisplay::give_focus_back(std::string& error) {
    if (!connect(error))
        return false;
    Display* d = static_cast<Display*>(connection_);
    // Without a window to remove, the call still resets the focus.
    if (focus_thief_ != 0)
        XDestroyWindow(d, focus_thief_);
    focus_thief_ = 0;
    // PointerRoot sends keys to whatever window is under the pointer, so the game gets them only
    // while the pointer is over it.
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    return true;
}

// The text grows window by window, so after a failure it may hold the windows described before the
// one that failed.
bool VirtualDisplay::describe_shown_windows(std::string& text, std::string& error) {
    text.clear();
    if (!connect(error))
        return false;
    Display* d = static_cast<Display*>(connection_);
    std::vector<Window> all;
    if (!top_level_windows(d, all)) {
        error = "cannot list the windows of display " + name_;
        return false;
    }
    for (Window w : all) {
        XWindowAttributes a{};
        // Windows that are hidden or have gone since the listing are passed over, so xprop is not
        // asked about them.
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
            continue;
        const std::string out = work_dir_ + "/xprop.txt";
        ChildOptions xprop;
        xprop.argv = {"xprop", "-display", name_, "-id", std::to_string(w)};
        xprop.stdout_path = out;
        xprop.stderr_path = work_dir_ + "/xprop.err";
        if (run_command(xprop, 20.0) != 0) {
            error = "xprop failed on window " + std::to_string(w);
            return false;
        }
        // The same output file serves each window in turn, so it must be read before the next
        // xprop run starts.
        std::ifstream in(out);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}
