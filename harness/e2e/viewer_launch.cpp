#include "viewer_launch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e.h"

namespace e2e {
namespace {

const char *fromEnvironment(const char *name) {
  const char *value = std::getenv(name);
  return value && *value ? value : nullptr;
}

const char *otherViewer() { return fromEnvironment("VIEWER_TESTED_VIEWER"); }

// The first bytes of the other build's viewer, empty when there is none.
std::string headerOfOtherViewer() {
  if (!otherViewer()) return "";
  std::ifstream file(otherViewer(), std::ios::binary);
  std::string header(20, '\0');
  file.read(header.data(), static_cast<std::streamsize>(header.size()));
  header.resize(static_cast<size_t>(file.gcount()));
  return header;
}

// The path is made absolute first, since Z: stands for the root: /opt/a/../v.exe gives
// Z:\opt\v.exe.
std::string windowsPath(const std::string &unixPath) {
  std::string path = "Z:" + std::filesystem::absolute(unixPath).lexically_normal().string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The other build's tutor, beside its viewer, as a build and a release lay them out.
std::string otherTutor() {
  return (std::filesystem::path(otherViewer()).parent_path() /
          (underWine() ? "tutor.exe" : "tutor"))
      .string();
}

}  // namespace

std::string testedViewer(const std::string &ownViewer) {
  return otherViewer() ? otherViewer() : ownViewer;
}

bool underWine() { return headerOfOtherViewer().rfind("MZ", 0) == 0; }

bool aarch64Viewer() {
  // An ELF file's machine, little-endian, at byte 18: 183 is aarch64's.
  const std::string header = headerOfOtherViewer();
  return header.rfind(
             "\x7f"
             "ELF",
             0) == 0 &&
         header.size() >= 20 && static_cast<unsigned char>(header[18]) == 183 && header[19] == 0;
}

std::string testedTutor(const std::string &ownTutor) {
  return otherViewer() ? otherTutor() : ownTutor;
}

namespace {

// The other build's `program`, or argument 0 naming it, after its runner.
std::vector<std::string> otherBuildsCommand(const std::string &program, const std::string &argv0) {
  const char *runner = fromEnvironment("VIEWER_TESTED_RUNNER");
  std::vector<std::string> command;
  if (runner) command.push_back(runner);
  // Wine gives a program its own argument 0.
  command.push_back(underWine() ? program : argv0);
  return command;
}

}  // namespace

std::vector<std::string> viewerCommand(const std::string &argv0) {
  if (!otherViewer()) return programCommand(argv0);
  return otherBuildsCommand(otherViewer(), argv0);
}

std::string viewerTitle(const std::string &argv0) {
  if (!underWine()) return argv0;
  return windowsPath(otherViewer());
}

std::vector<std::string> tutorCommand(const std::string &argv0) {
  if (!otherViewer()) return programCommand(argv0);
  return otherBuildsCommand(otherTutor(), argv0);
}

std::string tutorTitle(const std::string &argv0) {
  if (!underWine()) return argv0;
  return windowsPath(otherTutor());
}

std::string asPrinted(const std::string &text) {
  if (!underWine()) return text;
  std::string printed;
  for (const char c : text) {
    // The CR goes in ahead of its LF, so "a\n" becomes "a\r\n".
    if (c == '\n') printed += '\r';
    printed += c;
  }
  return printed;
}

FrameOffset frameOffset() {
  if (!underWine()) return {};
  return {4, 4 + 19};
}

}  // namespace e2e
