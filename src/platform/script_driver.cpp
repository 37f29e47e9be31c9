#include "platform/script_driver.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/audio.h"
#include "platform/enum_names.h"
#include "platform/reflection.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {
namespace {

bool ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = v;
    return true;
}

// The words that name a state or an event, each set read the same way by commands and conditions.
constexpr EnumName<bool> kNetworkStates[] = {{"on", true}, {"off", false}};
constexpr EnumName<void (Input::*)()> kBackKeyEvents[] = {{"back", &Input::BackKey}, {"back-down", &Input::BackDown}, {"back-up", &Input::BackUp}};

// words[at] looked up in `names`; a missing word reads as an empty one, and is refused with them.
template <class E, size_t N>
bool ReadWord(const std::vector<std::string>& words, size_t at, const EnumName<E> (&names)[N], const char* what, E& out, std::string& error) {
    return ParseEnum(at < words.size() ? std::string_view(words[at]) : std::string_view(), names, what, out, error);
}

std::string Join(const std::vector<std::string>& words, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

// Reads "tolerance T" at words[at] if present.
float ReadTolerance(const std::vector<std::string>& words, size_t at, float fallback) {
    float t = fallback;
    if (at + 1 < words.size() && words[at] == "tolerance") ParseFloat(words[at + 1], t);
    return t;
}

std::string Number(float v) { return detail::PrintNumber(v); }

}  // namespace

bool ParseScript(std::string_view text, const std::string& fileName, std::vector<ScriptLine>& out, std::string& error) {
    out.clear();
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        ScriptLine line;
        line.number = number;
        size_t i = 0;
        while (i < raw.size()) {
            const char c = raw[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                std::string word;
                ++i;
                bool closed = false;
                while (i < raw.size()) {
                    if (raw[i] == '\\' && i + 1 < raw.size()) {
                        word += raw[i + 1];
                        i += 2;
                    } else if (raw[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        word += raw[i++];
                    }
                }
                if (!closed) {
                    error = fileName + ":" + std::to_string(number) + ": a quoted text is not closed";
                    return false;
                }
                line.words.push_back(word);
            } else {
                const size_t start = i;
                while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') ++i;
                line.words.emplace_back(raw.substr(start, i - start));
            }
        }
        if (!line.words.empty()) out.push_back(std::move(line));
        if (end == text.size()) break;
    }
    return true;
}

ScriptDriver::ScriptDriver(World& world) : world_(world) {
    // A UI element's point is the centre of its rectangle on the screen.
    uiPoint = [](World& w, const std::string& path, Vec2& screen) {
        ObjectHandle o = w.Find(path);
        if (!o) return false;
        Ref<RectTransform> rect = o->GetComponent<RectTransform>();
        if (!rect || !rect->OwnerCanvas()) return false;
        const ScreenRect r = rect->ScreenRectPixels();
        screen = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        return true;
    };
    auto needs = [](const ScriptLine& l, size_t count, const char* usage, std::string& error) {
        if (l.words.size() >= count) return true;
        error = std::string("usage: ") + usage;
        return false;
    };

    // --- Time ---
    AddCommand("frames", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        long n = 0;
        if (!needs(l, 2, "frames N", error)) return false;
        if (!ParseLong(l.words[1], n) || n < 0) return error = "frames: '" + l.words[1] + "' is not a count", false;
        d.Frames(n);
        return true;
    });
    AddCommand("seconds", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        float s = 0;
        if (!needs(l, 2, "seconds S", error)) return false;
        if (!ParseFloat(l.words[1], s) || s < 0) return error = "seconds: '" + l.words[1] + "' is not a number of seconds", false;
        if (s > 0 && d.GetWorld().TimeScale() == 0) return error = "seconds: game time stands still (timescale 0); use real-seconds", false;
        const double end = d.GetWorld().Time().time + s - 1e-6;
        while (d.GetWorld().Time().time < end) d.Frame();
        return true;
    });
    AddCommand("real-seconds", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        float s = 0;
        if (!needs(l, 2, "real-seconds S", error)) return false;
        if (!ParseFloat(l.words[1], s) || s < 0) return error = "real-seconds: '" + l.words[1] + "' is not a number of seconds", false;
        d.Frames(std::lround(std::ceil(s / TimeState::kFixedStep - 1e-4)));
        return true;
    });
    AddCommand("wait-until", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        // wait-until <condition...> timeout S
        if (l.words.size() < 4 || l.words[l.words.size() - 2] != "timeout") return error = "usage: wait-until CONDITION timeout S", false;
        float timeout = 0;
        if (!ParseFloat(l.words.back(), timeout) || timeout < 0) return error = "wait-until: bad timeout '" + l.words.back() + "'", false;
        const std::vector<std::string> condition(l.words.begin() + 1, l.words.end() - 2);
        const double end = d.GetWorld().Time().realtime + timeout;
        std::string found;
        for (;;) {
            if (d.Evaluate(condition, found, error)) return true;
            if (!error.empty()) return false;
            if (d.GetWorld().Time().realtime >= end) {
                error = "waited " + Number(timeout) + " s for " + Join(condition) + ", found " + found;
                return false;
            }
            d.Frame();
        }
    });

    // --- Input ---
    AddCommand("press", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        size_t at = 1;
        Vec2 p;
        if (!d.ReadPoint(l.words, at, p, error)) return false;
        d.GetWorld().GetInput().PointerDown(p);
        d.Frame();
        return true;
    });
    AddCommand("release", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        Input& in = d.GetWorld().GetInput();
        Vec2 p = in.PointerPosition();
        size_t at = 1;
        if (l.words.size() > 1 && !d.ReadPoint(l.words, at, p, error)) return false;
        in.PointerUp(p);
        d.Frame();
        return true;
    });
    AddCommand("tap", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        size_t at = 1;
        Vec2 p;
        if (!d.ReadPoint(l.words, at, p, error)) return false;
        d.GetWorld().GetInput().PointerDown(p);
        d.Frame();
        d.GetWorld().GetInput().PointerUp(p);
        d.Frame();
        return true;
    });
    AddCommand("hold", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        float s = 0;
        if (!needs(l, 2, "hold S", error)) return false;
        if (!ParseFloat(l.words[1], s) || s < 0) return error = "hold: '" + l.words[1] + "' is not a number of seconds", false;
        if (!d.GetWorld().GetInput().PointerHeld()) return error = "hold: the pointer is not pressed (press first)", false;
        d.Frames(std::lround(std::ceil(s / TimeState::kFixedStep - 1e-4)));
        return true;
    });
    AddCommand("drag", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        // drag POINT to POINT [to POINT ...] over S : moves the held pointer along the path.
        std::vector<Vec2> path;
        size_t at = 1;
        Vec2 p;
        if (!d.ReadPoint(l.words, at, p, error)) return false;
        path.push_back(p);
        while (at < l.words.size() && l.words[at] == "to") {
            ++at;
            if (!d.ReadPoint(l.words, at, p, error)) return false;
            path.push_back(p);
        }
        float s = 0;
        if (path.size() < 2 || at + 1 >= l.words.size() + 0 || l.words[at] != "over" || !ParseFloat(l.words[at + 1], s) || s <= 0)
            return error = "usage: drag POINT to POINT [to POINT ...] over S", false;
        Input& in = d.GetWorld().GetInput();
        if (!in.PointerHeld()) {
            in.PointerDown(path[0]);
            d.Frame();
        }
        const long frames = std::max(1L, std::lround(std::ceil(s / TimeState::kFixedStep - 1e-4)));
        const size_t legs = path.size() - 1;
        for (long f = 1; f <= frames; ++f) {
            const float t = static_cast<float>(f) / static_cast<float>(frames) * static_cast<float>(legs);
            const size_t leg = std::min(static_cast<size_t>(t), legs - 1);
            const float u = t - static_cast<float>(leg);
            in.PointerMove({Lerp(path[leg].x, path[leg + 1].x, u), Lerp(path[leg].y, path[leg + 1].y, u)});
            d.Frame();
        }
        return true;
    });
    // Raw events that do not step a frame: what a recording is made of.
    auto raw = [](const char* what) {
        return [what](ScriptDriver& d, const ScriptLine& l, std::string& error) {
            size_t at = 1;
            Vec2 p;
            if (!d.ReadPoint(l.words, at, p, error)) return false;
            Input& in = d.GetWorld().GetInput();
            const std::string kind = what;
            if (kind == "down") in.PointerDown(p);
            if (kind == "move") in.PointerMove(p);
            if (kind == "up") in.PointerUp(p);
            return true;
        };
    };
    AddCommand("down", raw("down"));
    AddCommand("move", raw("move"));
    AddCommand("up", raw("up"));
    AddCommand("key", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        void (Input::*event)() = nullptr;
        if (!ReadWord(l.words, 1, kBackKeyEvents, "key: a key event", event, error)) return false;
        (d.GetWorld().GetInput().*event)();
        return true;
    });
    AddCommand("click", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        if (!needs(l, 2, "click PATH", error)) return false;
        Vec2 p;
        ObjectHandle target = d.GetWorld().Find(l.words[1]);
        if (!target) return error = "click: no object '" + l.words[1] + "'", false;
        if (!target->GetComponent<Button>()) return error = "click: '" + l.words[1] + "' is not a button", false;
        if (!target->ActiveInHierarchy()) return error = "click: the button '" + l.words[1] + "' is hidden", false;
        if (!d.uiPoint || !d.uiPoint(d.GetWorld(), l.words[1], p)) p = d.GetWorld().MainCamera().WorldToScreen(target->Position());
        d.GetWorld().GetInput().PointerDown(p);
        d.Frame();
        d.GetWorld().GetInput().PointerUp(p);
        d.Frame();
        return true;
    });
    AddCommand("back", [](ScriptDriver& d, const ScriptLine&, std::string&) {
        d.GetWorld().GetInput().BackKey();
        d.Frame();
        return true;
    });

    // --- The world ---
    AddCommand("network", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        bool reachable = false;
        if (!ReadWord(l.words, 1, kNetworkStates, "network: a network state", reachable, error)) return false;
        d.GetWorld().App().SetNetworkReachable(reachable);
        return true;
    });
    AddCommand("timescale", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        float s = 0;
        if (!needs(l, 2, "timescale X", error)) return false;
        if (!ParseFloat(l.words[1], s) || s < 0) return error = "timescale: '" + l.words[1] + "' is not a scale from 0", false;
        d.GetWorld().SetTimeScale(s);
        return true;
    });
    AddCommand("seed", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        long n = 0;
        if (!needs(l, 2, "seed N", error)) return false;
        if (!ParseLong(l.words[1], n) || n < 0) return error = "seed: '" + l.words[1] + "' is not a whole number from 0", false;
        d.GetWorld().Rng().Seed(static_cast<uint64_t>(n));
        return true;
    });
    AddCommand("setting", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        long n = 0;
        if (!needs(l, 3, "setting KEY VALUE", error)) return false;
        if (!ParseLong(l.words[2], n)) return error = "setting: '" + l.words[2] + "' is not a whole number", false;
        if (!IsValidSettingsKey(l.words[1])) return error = "setting: '" + l.words[1] + "' is not a settings key", false;
        d.GetWorld().Settings().SetInt(l.words[1], static_cast<int>(n));
        return true;
    });
    AddCommand("screenshot", [needs](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        if (!needs(l, 2, "screenshot FILE", error)) return false;
        if (!d.screenshot) return error = "screenshot: this build cannot draw pictures", false;
        if (!d.screenshot(l.words[1])) return error = "screenshot: could not write '" + l.words[1] + "'", false;
        return true;
    });
    AddCommand("note", [](ScriptDriver&, const ScriptLine& l, std::string&) {
        Log::Info("SCRIPT: " + Join(l.words, 1));
        return true;
    });
    AddCommand("expect", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        const std::vector<std::string> condition(l.words.begin() + 1, l.words.end());
        std::string found;
        if (d.Evaluate(condition, found, error)) return true;
        if (error.empty()) error = "expected " + Join(condition) + ", found " + found;
        return false;
    });

    // --- Conditions ---
    AddCondition("scene", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        if (w.size() < 2) return error = "usage: scene NAME", false;
        found = "scene " + d.GetWorld().CurrentSceneName();
        return d.GetWorld().CurrentSceneName() == w[1];
    });
    AddCondition("exists", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        if (w.size() < 2) return error = "usage: exists PATH", false;
        found = "no object '" + w[1] + "'";
        return static_cast<bool>(d.GetWorld().Find(w[1]));
    });
    AddCondition("active", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        if (w.size() < 3 || (w[2] != "true" && w[2] != "false")) return error = "usage: active PATH true|false", false;
        ObjectHandle o = d.GetWorld().Find(w[1]);
        if (!o) return found = "no object '" + w[1] + "'", false;
        const bool active = o->ActiveInHierarchy();
        found = std::string("active ") + (active ? "true" : "false");
        return active == (w[2] == "true");
    });
    auto vectorCondition = [](const char* name, Vec3 (*read)(const SceneObject&)) {
        return [name, read](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
            float v[3] = {0, 0, 0};
            size_t n = 0;
            while (n < 3 && 2 + n < w.size() && ParseFloat(w[2 + n], v[n])) ++n;
            if (w.size() < 2 || n < 2) return error = std::string("usage: ") + name + " PATH X Y [Z] [tolerance T]", false;
            ObjectHandle o = d.GetWorld().Find(w[1]);
            if (!o) return found = "no object '" + w[1] + "'", false;
            const float tol = ReadTolerance(w, 2 + n, 1e-3f);
            const Vec3 p = read(*o);
            found = std::string(name) + " " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z);
            return std::fabs(p.x - v[0]) <= tol && std::fabs(p.y - v[1]) <= tol && (n < 3 || std::fabs(p.z - v[2]) <= tol);
        };
    };
    AddCondition("position", vectorCondition("position", [](const SceneObject& o) { return o.Position(); }));
    AddCondition("local-position", vectorCondition("local-position", [](const SceneObject& o) { return o.LocalPosition(); }));
    AddCondition("scale", vectorCondition("scale", [](const SceneObject& o) { return o.LocalScale(); }));
    AddCondition("rotation", vectorCondition("rotation", [](const SceneObject& o) { return o.LocalRotation(); }));
    AddCondition("field", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        // field PATH Type.Field VALUE [tolerance T]
        if (w.size() < 4 || w[2].find('.') == std::string::npos) return error = "usage: field PATH Type.Field VALUE [tolerance T]", false;
        ObjectHandle o = d.GetWorld().Find(w[1]);
        if (!o) return found = "no object '" + w[1] + "'", false;
        const std::string typeName = w[2].substr(0, w[2].find('.'));
        const std::string fieldName = w[2].substr(w[2].find('.') + 1);
        for (const auto& c : o->Components()) {
            const TypeInfo* info = c->Type();
            if (!info || info->name != typeName) continue;
            const FieldInfo* field = info->FindField(fieldName);
            if (!field) return error = typeName + " has no field '" + fieldName + "'", false;
            if (!field->print) return error = typeName + "." + fieldName + " cannot be read by scripts", false;
            const std::string value = field->print(c.get());
            found = w[2] + " " + value;
            float a = 0, b = 0;
            if (ParseFloat(value, a) && ParseFloat(w[3], b)) return std::fabs(a - b) <= ReadTolerance(w, 4, 1e-4f);
            return value == w[3];
        }
        return found = "no " + typeName + " on '" + w[1] + "'", false;
    });
    AddCondition("channel", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        // channel PATH INDEX playing CLIP | stopped | muted | unmuted
        long index = 0;
        if (w.size() < 4 || !ParseLong(w[2], index) || index < 0 || (w[3] == "playing" && w.size() < 5))
            return error = "usage: channel PATH INDEX playing CLIP|stopped|muted|unmuted", false;
        ObjectHandle o = d.GetWorld().Find(w[1]);
        if (!o) return found = "no object '" + w[1] + "'", false;
        const auto sources = o->GetComponents<AudioSource>();
        if (static_cast<size_t>(index) >= sources.size()) return found = std::to_string(sources.size()) + " audio channels", false;
        const AudioSource& source = *sources[static_cast<size_t>(index)];
        found = std::string("channel ") + (source.IsPlaying() ? "playing " + source.clip.path : "stopped") + (source.mute ? ", muted" : "");
        if (w[3] == "playing") return source.IsPlaying() && source.clip.path == w[4];
        if (w[3] == "stopped") return !source.IsPlaying();
        if (w[3] == "muted") return source.mute;
        if (w[3] == "unmuted") return !source.mute;
        return error = "channel: '" + w[3] + "' is not playing, stopped, muted or unmuted", false;
    });
    AddCondition("log", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        if (w.size() < 2) return error = "usage: log \"TEXT\"", false;
        found = "no such log line";
        return d.log_.Contains(w[1]);
    });
    AddCondition("log-prefix", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        if (w.size() < 2) return error = "usage: log-prefix \"TEXT\"", false;
        found = "no log line starting so";
        return d.log_.CountPrefix(w[1]) > 0;
    });
    AddCondition("log-count", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        long n = 0;
        if (w.size() < 3 || !ParseLong(w[2], n)) return error = "usage: log-count \"TEXT\" N", false;
        const int count = d.log_.Count(w[1]);
        found = std::to_string(count) + " such lines";
        return count == n;
    });
    AddCondition("setting", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        if (w.size() < 3) return error = "usage: setting KEY VALUE|missing", false;
        SettingsStore& s = d.GetWorld().Settings();
        if (w[2] == "missing") {
            found = "setting " + w[1] + " = " + std::to_string(s.GetInt(w[1]));
            return !s.HasKey(w[1]);
        }
        found = s.HasKey(w[1]) ? "setting " + w[1] + " = " + std::to_string(s.GetInt(w[1])) : "no setting " + w[1];
        return s.HasKey(w[1]) && std::to_string(s.GetInt(w[1])) == w[2];
    });
    AddCondition("timescale", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        float v = 0;
        if (w.size() < 2 || !ParseFloat(w[1], v)) return error = "usage: timescale X", false;
        found = "timescale " + Number(d.GetWorld().TimeScale());
        return std::fabs(d.GetWorld().TimeScale() - v) < 1e-6f;
    });
    AddCondition("network", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        bool wanted = false;
        if (!ReadWord(w, 1, kNetworkStates, "network: a network state", wanted, error)) return false;
        const bool reachable = d.GetWorld().App().NetworkReachable();
        found = std::string("network ") + EnumNameOf(kNetworkStates, reachable);
        return reachable == wanted;
    });
    AddCondition("url-opened", [](ScriptDriver& d, const std::vector<std::string>& w, std::string& found, std::string& error) {
        if (w.size() < 2) return error = "usage: url-opened URL", false;
        auto* fake = dynamic_cast<RecordingAppServices*>(&d.GetWorld().App());
        if (!fake) return error = "url-opened: this run opens URLs for real", false;
        found = std::to_string(fake->OpenedUrls().size()) + " urls opened";
        for (const std::string& u : fake->OpenedUrls()) {
            if (u == w[1]) return true;
        }
        return false;
    });
}

bool ScriptDriver::Evaluate(const std::vector<std::string>& words, std::string& found, std::string& error) {
    error.clear();
    if (words.empty()) return error = "expected a condition", false;
    if (words[0] == "not") {
        const std::vector<std::string> rest(words.begin() + 1, words.end());
        std::string inner;
        const bool holds = Evaluate(rest, inner, error);
        if (!error.empty()) return false;
        found = holds ? "it holds" : inner;
        return !holds;
    }
    auto it = conditions_.find(words[0]);
    if (it == conditions_.end()) return error = "unknown condition '" + words[0] + "'", false;
    return it->second(*this, words, found, error);
}

void ScriptDriver::Frame() { world_.Step(TimeState::kFixedStep); }

void ScriptDriver::Frames(long count) {
    for (long i = 0; i < count; ++i) Frame();
}

bool ScriptDriver::ReadPoint(const std::vector<std::string>& words, size_t& at, Vec2& out, std::string& error) {
    if (at >= words.size()) return error = "expected a point: screen X Y, world X Y or object PATH", false;
    const std::string& kind = words[at];
    if (kind == "screen" || kind == "world") {
        float x = 0, y = 0;
        if (at + 2 >= words.size() + 0 || !ParseFloat(words[at + 1], x) || !ParseFloat(words[at + 2], y))
            return error = "expected " + kind + " X Y", false;
        at += 3;
        out = kind == "screen" ? Vec2{x, y} : world_.MainCamera().WorldToScreen({x, y, 0});
        return true;
    }
    if (kind == "object" || kind == "ui") {
        if (at + 1 >= words.size()) return error = "expected " + kind + " PATH", false;
        const std::string& path = words[at + 1];
        at += 2;
        if (uiPoint && uiPoint(world_, path, out)) return true;
        ObjectHandle o = world_.Find(path);
        if (!o) return error = "no object '" + path + "'", false;
        out = world_.MainCamera().WorldToScreen(o->Position());
        return true;
    }
    return error = "expected a point (screen X Y, world X Y or object PATH), found '" + kind + "'", false;
}

bool ScriptDriver::Run(const std::vector<ScriptLine>& lines, const std::string& fileName, std::string& failure) {
    for (const ScriptLine& line : lines) {
        auto it = commands_.find(line.words[0]);
        std::string error;
        if (it == commands_.end()) {
            error = "unknown command '" + line.words[0] + "'";
        } else if (it->second(*this, line, error)) {
            continue;
        }
        failure = fileName + ":" + std::to_string(line.number) + ": " + error;
        return false;
    }
    return true;
}

bool ScriptDriver::RunFile(const std::string& path, std::string& failure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure = path + ": cannot read the script", false;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptLine> lines;
    if (!ParseScript(text.str(), path, lines, failure)) return false;
    return Run(lines, path, failure);
}

}  // namespace engine
