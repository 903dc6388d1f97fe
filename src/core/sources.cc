// The sources a check reads its files from: the disk, and named texts held
// in memory with another source behind them.
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "scrutex/check.h"

namespace scrutex {
namespace {

class DiskInput : public Input {
 public:
  explicit DiskInput(std::FILE *stream) : stream_(stream) {}
  ~DiskInput() override { std::fclose(stream_); }
  DiskInput(const DiskInput &) = delete;
  DiskInput &operator=(const DiskInput &) = delete;

  // A read interrupted by a signal is tried again; any other error ends the
  // file for good.
  std::ptrdiff_t read(char *buffer, std::size_t size) override {
    std::size_t count;
    while ((count = std::fread(buffer, 1, size, stream_)) == 0 && std::ferror(stream_)) {
      if (errno != EINTR) return -1;
      errno = 0;
      std::clearerr(stream_);
    }
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::FILE *stream_;
};

bool is_absolute(const std::string &name) { return !name.empty() && name[0] == '/'; }

std::string in_folder(const std::string &folder, const std::string &name) {
  if (folder.empty() || is_absolute(name)) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A folder opens for reading on most systems, but is not a file.
OpenedFile open_if_file(const std::string &path, const std::string &name) {
  std::FILE *stream = std::fopen(path.c_str(), "r");
  if (stream == nullptr) return {};
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode)) {
    std::fclose(stream);
    return {};
  }
  auto input = std::make_unique<DiskInput>(stream);
  return {std::move(input), name,
          std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino)};
}

class TextInput : public Input {
 public:
  explicit TextInput(std::string_view text) : rest_(text) {}
  std::ptrdiff_t read(char *buffer, std::size_t size) override {
    std::size_t count = rest_.copy(buffer, size);
    rest_.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string_view rest_;
};

// The path with "." steps, empty steps and each ".." with the step before
// it taken out, as the system would walk it.
std::string normalised(const std::string &path) {
  std::vector<std::string> steps;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    std::string step = path.substr(from, to - from);
    if (step == "..") {
      if (!steps.empty() && steps.back() != "..")
        steps.pop_back();
      else if (!is_absolute(path))
        steps.push_back(step);
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    from = to + 1;
  }
  std::string result = is_absolute(path) ? "/" : "";
  for (std::size_t i = 0; i < steps.size(); ++i)
    result += (i ? "/" : "") + steps[i];
  return result;
}

}  // namespace

DiskSource::DiskSource(std::string folder) : folder_(std::move(folder)) {}

OpenedFile DiskSource::open(const std::string &name) {
  OpenedFile opened = open_if_file(in_folder(folder_, name), name);
  if (opened.input == nullptr) {
    std::string with_extension = name + ".tex";
    opened = open_if_file(in_folder(folder_, with_extension), with_extension);
  }
  return opened;
}

MemorySource::MemorySource(std::string folder) : folder_(std::move(folder)) {}

MemorySource::MemorySource(FileSource &fallback)
    : folder_(fallback.folder()), fallback_(&fallback) {}

std::string MemorySource::resolve(const std::string &name) const {
  return normalised(in_folder(folder_, name));
}

void MemorySource::add(const std::string &name, std::string text) {
  files_[resolve(name)] = std::move(text);
}

OpenedFile MemorySource::open(const std::string &name) {
  for (const std::string &candidate : {name, name + ".tex"}) {
    auto file = files_.find(resolve(candidate));
    if (file != files_.end())
      return {std::make_unique<TextInput>(file->second), candidate, "memory:" + file->first};
  }
  return fallback_ != nullptr ? fallback_->open(name) : OpenedFile{};
}

}  // namespace scrutex
