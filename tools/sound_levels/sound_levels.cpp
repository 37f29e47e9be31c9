// sound_levels: holds the game's clips to their loudness plan (tools/sound_levels.txt).
//
//   sound_levels PLAN FOLDER
//
// Decodes every .ogg clip in FOLDER and measures its level (RMS over the whole clip, dBFS) and
// peak, then checks the plan: every clip has a role and sits within its role's tolerance of the
// role's target, every role has a clip, each "above" rule holds between every pair of clips of
// the two roles, and no peak passes the ceiling. Prints one line a clip and one a broken rule.
// Exit 0 when the plan holds, 1 when a rule is broken, 2 when the plan or a clip cannot be read
// (the message names the file, and the line of the plan).
#include <fnmatch.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The target is a level in dBFS and the tolerance is the distance in dB allowed on either side of
// it: a target of -20 with a tolerance of 2 admits -22 to -18. The patterns are fnmatch globs that
// clip file names are tried against.
struct Role {
    double target = 0, tolerance = 0;
    std::vector<std::string> patterns;
};

// The plan line is kept so that a rule broken in main, long after parsing, can still be traced to
// its place in the plan.
struct Above {
    std::string louder, quieter;
    double margin = 0;
    int line = 0;
};

struct Plan {
    std::map<std::string, Role> roles;
    std::vector<std::string> order;  // roles in the order of their patterns
    std::vector<Above> above;
    // Empty when the plan has no peak line, and then no ceiling is checked.
    std::optional<double> peak;
};

// The rms and peak fields are in dB relative to a sample value of 1.0, not raw amplitudes.
struct Level {
    double rms = 0, peak = 0, seconds = 0;
};

// Takes the word only if strtod consumes all of it, so "-18dB" is refused. The finiteness test is
// needed because strtod also accepts "inf" and "nan", which would upset every later comparison.
bool Number(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && std::isfinite(out);
}

// Reads the plan in one pass, so a role line must come before the clip and above lines that use
// it. Each failure sets the error through the comma operator and returns false; the plan may then
// be half filled.
bool ReadPlan(const std::string& path, Plan& plan, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = path + ": cannot be read", false;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        // Cutting at the first '#' also means that no pattern can contain one. Blank and comment
        // lines are skipped below but still counted, which keeps reported line numbers true.
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string where = path + ":" + std::to_string(line) + ": ";
        double a = 0, b = 0;
        if (w[0] == "role") {
            if (w.size() != 4 || !Number(w[2], a) || !Number(w[3], b) || b < 0) return error = where + "expected: role NAME TARGET_DB TOLERANCE_DB", false;
            if (plan.roles.count(w[1]) && plan.roles[w[1]].tolerance > 0) return error = where + "role '" + w[1] + "' is given twice", false;
            plan.roles[w[1]].target = a;
            plan.roles[w[1]].tolerance = b;
        } else if (w[0] == "clip") {
            if (w.size() < 3) return error = where + "expected: clip ROLE PATTERN...", false;
            if (!plan.roles.count(w[1])) return error = where + "clip of role '" + w[1] + "', which no role line before it names", false;
            for (size_t i = 2; i < w.size(); ++i) plan.roles[w[1]].patterns.push_back(w[i]);
            // A role with several clip lines appears here more than once, but all its patterns are
            // tried at its first place.
            plan.order.push_back(w[1]);
        } else if (w[0] == "above") {
            if (w.size() != 4 || !Number(w[3], a) || a < 0) return error = where + "expected: above LOUDER QUIETER MARGIN_DB", false;
            if (!plan.roles.count(w[1]) || !plan.roles.count(w[2])) return error = where + "an above rule names a role that no role line names", false;
            plan.above.push_back({w[1], w[2], a, line});
        } else if (w[0] == "peak") {
            if (w.size() != 2 || !Number(w[1], a)) return error = where + "expected: peak CEILING_DB", false;
            plan.peak = a;
        } else {
            return error = where + "unknown rule '" + w[0] + "' (role, clip, above, peak)", false;
        }
    }
    if (plan.roles.empty()) return error = path + ": names no role", false;
    return true;
}

// The clip's level over all of its samples, all channels together.
bool Measure(const fs::path& path, Level& level, std::string& error) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return error = path.string() + ": not an Ogg Vorbis file", false;
    double sum = 0, peak = 0;
    long long count = 0;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns frames, that is samples per channel, and points pcm at buffers owned by the
        // decoder, so they must be used up before the next call.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames < 0) {
            ov_clear(&file);
            return error = path.string() + ": damaged audio data", false;
        }
        // Asked again for each block because a chained Ogg file can change its channel count
        // between sections.
        const int channels = ov_info(&file, section)->channels;
        for (int c = 0; c < channels; ++c) {
            for (long i = 0; i < frames; ++i) {
                const double x = pcm[c][i];
                sum += x * x;
                peak = std::max(peak, std::fabs(x));
                ++count;
            }
        }
    }
    // Must come before ov_clear, which releases the decoder state and closes the file.
    level.seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    // Zero has no finite logarithm, so a silent or empty clip is an error rather than a level.
    if (count == 0 || sum <= 0 || peak <= 0) return error = path.string() + ": silent", false;
    // The mean square is already a power, hence 10 here and 20 for the peak amplitude. Samples
    // that are all 0.5 have a mean square of 0.25 and come out at -6.02 dB on both scales.
    level.rms = 10 * std::log10(sum / static_cast<double>(count));
    level.peak = 20 * std::log10(peak);
    return true;
}

std::string Db(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_levels PLAN FOLDER\n");
        return 2;
    }
    Plan plan;
    std::string error;
    if (!ReadPlan(argv[1], plan, error)) {
        std::fprintf(stderr, "sound_levels: %s\n", error.c_str());
        return 2;
    }
    std::vector<fs::path> clips;
    std::error_code listError;
    // If the folder cannot be opened the iterator equals the end, so the loop is skipped and the
    // error is handled after it. Subfolders are not entered, and the extension test is
    // case-sensitive.
    for (const auto& entry : fs::directory_iterator(argv[2], listError)) {
        if (entry.path().extension() == ".ogg") clips.push_back(entry.path());
    }
    if (listError) {
        std::fprintf(stderr, "sound_levels: %s: %s\n", argv[2], listError.message().c_str());
        return 2;
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(clips.begin(), clips.end());

    // Broken rules are gathered so that one run reports them all, whereas an unreadable clip ends
    // the run at once.
    std::vector<std::string> broken;
    std::map<std::string, std::vector<std::pair<std::string, Level>>> byRole;
    std::printf("%-28s %-8s %8s %8s %8s %8s\n", "clip", "role", "seconds", "level", "target", "peak");
    for (const fs::path& clip : clips) {
        const std::string name = clip.filename().string();
        std::string role;
        for (const std::string& r : plan.order) {
            for (const std::string& pattern : plan.roles[r].patterns) {
                // The first match wins, so specific patterns belong before general ones. The glob
                // must cover the whole name, extension included: "step*" matches "step1.ogg" but
                // "step" does not.
                if (role.empty() && fnmatch(pattern.c_str(), name.c_str(), 0) == 0) role = r;
            }
        }
        Level level;
        if (!Measure(clip, level, error)) {
            std::fprintf(stderr, "sound_levels: %s\n", error.c_str());
            return 2;
        }
        if (role.empty()) {
            broken.push_back(name + " has no role in the plan");
            continue;
        }
        const Role& r = plan.roles[role];
        std::printf("%-28s %-8s %8.3f %8.2f %8.2f %8.2f\n", name.c_str(), role.c_str(), level.seconds, level.rms, r.target, level.peak);
        // The tiny slack keeps rounding error from failing a clip that lies exactly on the edge of
        // its tolerance.
        if (std::fabs(level.rms - r.target) > r.tolerance + 1e-9)
            broken.push_back(name + " (" + role + ") is at " + Db(level.rms) + " dB, not within " + Db(r.tolerance) + " dB of " + Db(r.target));
        if (plan.peak && level.peak > *plan.peak) broken.push_back(name + " peaks at " + Db(level.peak) + " dB, above the ceiling of " + Db(*plan.peak));
        byRole[role].emplace_back(name, level);
    }
    // Must run before the above rules, whose byRole[...] lookups insert an empty entry for a role
    // without clips and would hide it from this count.
    for (const auto& [name, role] : plan.roles) {
        if (!byRole.count(name)) broken.push_back("no clip of role '" + name + "'");
    }
    for (const Above& rule : plan.above) {
        for (const auto& [loud, loudLevel] : byRole[rule.louder]) {
            for (const auto& [quiet, quietLevel] : byRole[rule.quieter]) {
                // With a margin of 6, a quiet clip at -24 dB needs every louder clip at -18 or
                // higher, so one at -19 breaks the rule. A role without clips yields no pairs.
                if (loudLevel.rms < quietLevel.rms + rule.margin - 1e-9)
                    broken.push_back(loud + " (" + Db(loudLevel.rms) + " dB) is not " + Db(rule.margin) + " dB above " + quiet + " (" + Db(quietLevel.rms) +
                                     " dB): plan line " + std::to_string(rule.line));
            }
        }
    }
    for (const std::string& b : broken) std::printf("BROKEN: %s\n", b.c_str());
    std::printf("%s: %zu clips, %zu broken rules\n", broken.empty() ? "the plan holds" : "the plan is broken", clips.size(), broken.size());
    return broken.empty() ? 0 : 1;
}
