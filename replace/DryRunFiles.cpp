// See DryRunFiles.h. A file of this object is a slot in open_; its handle
// is -2 - slot, so it can never be taken for one of the other file system.
#include "replace/DryRunFiles.h"

#include <algorithm>
#include <cstring>

// Keeps written files in memory and serves later reads of the same path from there, passing other
// reads to the wrapped file system. Opening places an Open in a slot through Add; later calls test
// IsMine, then work on that slot or forward the foreign handle. Written bytes gather in the slot
// and reach written_, where OpenForReading looks, only at Close.
fileio::File DryRunFiles::Add(Open open) {
  std::size_t slot = 0;
  while (slot < used_.size() && used_[slot]) ++slot;
  if (slot == used_.size()) {
    open_.emplace_back();
    used_.push_back(false);
  }
  open_[slot] = std::move(open);
  used_[slot] = true;
  return fileio::File(-2 - static_cast<std::intptr_t>(slot));
}

// Undoes Add's numbering: handle -2 is slot 0, -5 is slot 3. IsMine must hold first, and the
// reference lasts only until Add grows open_.
DryRunFiles::Open& DryRunFiles::Of(const fileio::File& file) {
  return open_[static_cast<std::size_t>(-2 - file.Handle())];
}

fileio::File DryRunFiles::OpenForReading(const char* path, std::int64_t* size) {
  const auto found = written_.find(path);
  if (found == written_.end()) return ForwardingFileSystem::OpenForReading(path, size);
  if (size) *size = static_cast<std::int64_t>(found->second.size());
  Open open;
  open.path = path;
  // A copy, so a Forget or another Close on this path leaves the open reader's bytes unchanged.
  open.bytes = found->second;
  return Add(std::move(open));
}

// The other file system is asked first, and its file closed at once: a
// path it would refuse (read-only, refused to this user, held by another
// program) fails here too, with its LastError.
fileio::File DryRunFiles::OpenForWriting(const char* path) {
  fileio::File probe = ForwardingFileSystem::OpenForWriting(path);
  if (!probe.IsOpen()) return probe;
  ForwardingFileSystem::Close(probe);
  Open open;
  open.path = path;
  open.writing = true;
  return Add(std::move(open));
}

std::int64_t DryRunFiles::SizeOf(const fileio::File& file) {
  if (!IsMine(file)) return ForwardingFileSystem::SizeOf(file);
  return static_cast<std::int64_t>(Of(file).bytes.size());
}

std::int64_t DryRunFiles::ReadSome(const fileio::File& file, void* buffer, std::size_t size) {
  if (!IsMine(file)) return ForwardingFileSystem::ReadSome(file, buffer, size);
  Open& open = Of(file);
  // With 10 bytes held and position 8, a request for 4 gives 2, the next 0.
  const std::size_t n = std::min(size, open.bytes.size() - open.position);
  if (n > 0) std::memcpy(buffer, open.bytes.data() + open.position, n);
  open.position += n;
  return static_cast<std::int64_t>(n);
}

bool DryRunFiles::WriteAll(const fileio::File& file, const void* data, std::size_t size) {
  if (!IsMine(file)) return ForwardingFileSystem::WriteAll(file, data, size);
  Open& open = Of(file);
  if (!open.writing) return false;
  open.bytes.append(static_cast<const char*>(data), size);
  open.written = true;
  return true;
}

// A file written here starts empty and grows by its writes, so setting its
// length only ever cuts what was written.
bool DryRunFiles::SetLength(const fileio::File& file, std::int64_t length) {
  if (!IsMine(file)) return ForwardingFileSystem::SetLength(file, length);
  Open& open = Of(file);
  if (!open.writing || length < 0) return false;
  open.bytes.resize(static_cast<std::size_t>(length));
  open.written = true;
  return true;
}

bool DryRunFiles::Close(fileio::File& file) {
  if (!IsMine(file)) return ForwardingFileSystem::Close(file);
  const std::size_t slot = static_cast<std::size_t>(-2 - file.Release());
  Open& open = open_[slot];
  if (open.written) written_[open.path] = std::move(open.bytes);
  open = Open();
  used_[slot] = false;
  return true;
}
