// snoff-patchcut INDEX TUNE OUTDIR: writes into OUTDIR an index for pat2dat (default.cfg) and the
// patches it names, cut to what the MIDI file TUNE plays (see patch_cut.h). INDEX is the whole
// set's index in pat2dat's numbering; its patch paths are relative to its folder, and the cut
// patches keep the same paths under OUTDIR. Prints what each patch keeps. Same input, same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "patch_cut.h"
#include "synth.h"

namespace fs = std::filesystem;

namespace {

bool read_bytes(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return static_cast<bool>(file) || file.eof();
}

// What one patch file must serve: the keys it is played at, and whether it is a drum.
struct PatchUse {
    std::set<std::int32_t> keys;
    bool drum = false;
};

const IndexEntry* find_entry(const std::vector<IndexEntry>& entries, std::int32_t number) {
    for (const IndexEntry& entry : entries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

std::size_t data_size(const GusPatch& patch) {
    std::size_t size = 0;
    for (const GusSample& sample : patch.samples)
        size += sample.data.size();
    return size;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: snoff-patchcut INDEX TUNE OUTDIR\n");
        return 2;
    }
    const fs::path index_path = argv[1];
    const fs::path out_dir = argv[3];
    std::vector<std::uint8_t> index_bytes;
    std::vector<std::uint8_t> tune_bytes;
    if (!read_bytes(index_path, index_bytes) || !read_bytes(argv[2], tune_bytes)) {
        std::fprintf(stderr, "snoff-patchcut: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::string error;
    PatchIndex whole;
    TuneUse use;
    if (!read_patch_index(std::string(index_bytes.begin(), index_bytes.end()), whole, error) ||
        !read_tune_use(tune_bytes, use, error)) {
        std::fprintf(stderr, "snoff-patchcut: %s\n", error.c_str());
        return 1;
    }

    // The synthesiser loads program 0 for every tune and plays nothing at all when it is missing,
    // so it is always in the index, with no sample when the tune never plays it.
    use.keys_of_program[0];
    PatchIndex cut;
    std::map<std::string, PatchUse> uses;
    for (const auto& [program, keys] : use.keys_of_program) {
        const IndexEntry* entry = find_entry(whole.programs, program + 1);
        if (entry == nullptr) {
            std::fprintf(stderr, "snoff-patchcut: no patch for program %d\n", program);
            return 1;
        }
        cut.programs.push_back(*entry);
        uses[entry->path].keys.insert(keys.begin(), keys.end());
    }
    for (std::int32_t key : use.drum_keys) {
        const IndexEntry* entry = find_entry(whole.drums, key);
        if (entry == nullptr) {
            std::fprintf(stderr, "snoff-patchcut: no patch for drum key %d\n", key);
            return 1;
        }
        cut.drums.push_back(*entry);
        uses[entry->path].keys.insert(key);
        uses[entry->path].drum = true;
    }

    std::size_t bytes_before = 0;
    std::size_t bytes_after = 0;
    for (const auto& [path, patch_use] : uses) {
        std::vector<std::uint8_t> bytes;
        GusPatch patch;
        const fs::path source = index_path.parent_path() / path;
        if (!read_bytes(source, bytes) || !read_patch(bytes, patch, error)) {
            std::fprintf(stderr, "snoff-patchcut: %s: %s\n", source.c_str(),
                         error.empty() ? "cannot read" : error.c_str());
            return 1;
        }
        // Every drum of freepats has one sample: which one a drum note would pick among several
        // was never measured, so a drum keeps them all.
        std::vector<std::size_t> kept;
        if (patch_use.drum) {
            for (std::size_t s = 0; s < patch.samples.size(); ++s)
                kept.push_back(s);
        } else {
            kept = samples_for_keys(patch, patch_use.keys);
        }
        const GusPatch smaller = cut_patch(patch, kept);
        const std::vector<std::uint8_t> out = patch_bytes(smaller);
        const fs::path target = out_dir / path;
        std::error_code ignored;
        fs::create_directories(target.parent_path(), ignored);
        if (!write_file(target.string(), out)) {
            std::fprintf(stderr, "snoff-patchcut: cannot write %s\n", target.c_str());
            return 1;
        }
        std::printf("%-55s %2zu of %2zu samples, %7zu of %7zu bytes of sample data\n", path.c_str(),
                    smaller.samples.size(), patch.samples.size(), data_size(smaller),
                    data_size(patch));
        bytes_before += bytes.size();
        bytes_after += out.size();
    }
    const std::string index_text = patch_index_text(cut);
    if (!write_file((out_dir / "default.cfg").string(),
                    std::vector<std::uint8_t>(index_text.begin(), index_text.end()))) {
        std::fprintf(stderr, "snoff-patchcut: cannot write the index in %s\n", argv[3]);
        return 1;
    }
    std::printf("patches: %zu bytes of %zu\n", bytes_after, bytes_before);
    return 0;
}
