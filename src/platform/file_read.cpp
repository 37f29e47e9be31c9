// Bounded file reads. See file_read.h.
#include "platform/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

// Opens a path, judges the open descriptor and only then reads, so the checks and the bytes
// concern the same file even if the path is replaced in between. OpenChecked does the judging for
// both public calls and hands back a descriptor that its caller must close. ReadFileBounded goes
// on to read in chunks, while CheckFileBounded closes at once. The outcome travels as a FileRead.
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Only ASCII capitals of `text` are lowered, so "A.PNG" ends with ".png"; `tail` is compared as
// given and must be lower case already.
bool EndsWith(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

FileRead Problem(FileRead::Status status, std::string problem) { return {status, std::move(problem)}; }

// Opens without blocking (a FIFO with no writer) and judges the descriptor; -1 with `result` set
// when the path is refused.
int OpenChecked(const std::string& path, FileKind kind, FileRead& result, off_t& size) {
    if (path.empty()) return result = Problem(FileRead::Status::Missing, "is an empty path"), -1;
    // O_CLOEXEC keeps the descriptor out of programs the process starts; O_NOCTTY stops a terminal
    // from becoming the controlling one just by being opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because building the message strings may change errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return result = Problem(FileRead::Status::Missing, "no such file"), -1;
        if (err == EISDIR) return result = Problem(FileRead::Status::Folder, "is a folder, not a file"), -1;
        return result = Problem(FileRead::Status::Unreadable, "cannot be read (" + ErrnoText(err) + ")"), -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result = Problem(FileRead::Status::Unreadable, "cannot be read (" + ErrnoText(errno) + ")");
    } else if (S_ISDIR(info.st_mode)) {
        // Opening a folder read-only succeeds on POSIX systems, so folders normally end here and
        // not at EISDIR above.
        result = Problem(FileRead::Status::Folder, "is a folder, not a file");
    } else if (!S_ISREG(info.st_mode)) {
        result = Problem(FileRead::Status::NotRegular, "is not a regular file (a device, a pipe or a socket)");
    } else if (static_cast<unsigned long long>(info.st_size) > MaxFileBytes(kind)) {
        // A file of exactly the cap passes: 8388608 bytes is accepted as data, 8388609 is not. The
        // size comes last because st_size is a dependable length only for a regular file.
        result = Problem(FileRead::Status::TooLarge, "is " + std::to_string(info.st_size) + " bytes, more than the " +
                                                         std::to_string(MaxFileBytes(kind)) + " allowed for " + FileKindName(kind));
    } else {
        size = info.st_size;
        result = {FileRead::Status::Read, {}};
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

size_t MaxFileBytes(FileKind kind) {
    constexpr size_t kMB = size_t{1} << 20;
    switch (kind) {
        case FileKind::Data: return 8 * kMB;
        case FileKind::Picture: return 16 * kMB;
        case FileKind::Sound: return 32 * kMB;
        case FileKind::Font: return 32 * kMB;
        case FileKind::Options: return 1 * kMB;
    }
    // Reached only by a value outside the enumerators, which gets the smallest cap.
    return kMB;
}

const char* FileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Data: return "a data file";
        case FileKind::Picture: return "a picture";
        case FileKind::Sound: return "a sound";
        case FileKind::Font: return "a font";
        case FileKind::Options: return "an option's file";
    }
    return "a file";
}

// Never gives Options: a caller that reads such a file has to name that kind itself.
FileKind FileKindOf(std::string_view path) {
    if (EndsWith(path, ".svg") || EndsWith(path, ".png")) return FileKind::Picture;
    if (EndsWith(path, ".ogg") || EndsWith(path, ".wav")) return FileKind::Sound;
    if (EndsWith(path, ".ttf") || EndsWith(path, ".otf")) return FileKind::Font;
    return FileKind::Data;
}

FileRead ReadFileBounded(const std::string& path, FileKind kind, std::string& out) {
    out.clear();
    FileRead result;
    off_t size = 0;
    const int fd = OpenChecked(path, kind, result, size);
    if (fd < 0) return result;
    const size_t cap = MaxFileBytes(kind);
    std::string text;
    // The size is already within the cap and serves only as a hint; the loop below reads to the
    // end of the file, whatever its length has become.
    text.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the call before any byte arrived, so the read is simply tried
            // again.
            if (errno == EINTR) continue;
            result = Problem(FileRead::Status::Unreadable, "cannot be read (" + ErrnoText(errno) + ")");
            break;
        }
        // Tested before appending, so `text` never exceeds the cap. With 1 MB, sixteen full
        // buffers of 65536 bytes fit exactly and one more byte is refused.
        if (text.size() + static_cast<size_t>(got) > cap) {
            result = Problem(FileRead::Status::TooLarge, "grew past the " + std::to_string(cap) + " bytes allowed for " + FileKindName(kind) +
                                                             " while being read");
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    // A read that failed midway drops its partial text here, and `out` stays empty.
    if (result.Ok()) out = std::move(text);
    return result;
}

FileRead CheckFileBounded(const std::string& path, FileKind kind) {
    FileRead result;
    off_t size = 0;
    const int fd = OpenChecked(path, kind, result, size);
    if (fd >= 0) ::close(fd);
    return result;
}

}  // namespace engine
