// Reading a file the game was pointed at (a content file, an option's file): the one way to do
// it, so that whatever the path names, the read ends soon with a message that names the path.
//
// Only a regular file is read. A folder, a device (/dev/zero), a FIFO or a socket is refused
// before a byte is read: the file is opened without blocking, so a FIFO with no writer cannot
// hold the game, and its type is taken from the open descriptor, not from the path. A file
// longer than its kind's cap is refused from its size, and a file that grows past the cap while
// being read is refused too, so memory stays bounded whatever the file does.
//
// The caps, by kind (chosen far above any shipped file, well below what hurts):
//   data files (scenes, prefabs, clips, lists, config)   8 MB
//   pictures (.svg, .png)                                16 MB
//   sounds (.ogg, .wav)                                  32 MB
//   fonts (.ttf, .otf)                                   32 MB
//   small option files (--ads-file)                       1 MB
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class FileKind { Data, Picture, Sound, Font, Options };

// The cap of a kind in bytes, and its name in messages ("a picture").
size_t MaxFileBytes(FileKind kind);
const char* FileKindName(FileKind kind);
// The kind a content path is read as, from its extension (a data file when unknown).
FileKind FileKindOf(std::string_view path);

struct FileRead {
    enum class Status { Read, Missing, Folder, NotRegular, TooLarge, Unreadable };
    Status status = Status::Missing;
    std::string problem;  // what is wrong, without the path: "is a folder, not a file"
    bool Ok() const { return status == Status::Read; }
};

// Reads the whole file at `path` into `out` (cleared unless it is read).
FileRead ReadFileBounded(const std::string& path, FileKind kind, std::string& out);
// The same checks without reading, for a file a library opens by its path itself (a font):
// Read when the path names a regular file within the cap.
FileRead CheckFileBounded(const std::string& path, FileKind kind);

}  // namespace engine
