// Child processes for the tests. The child runs in its own process group so that killing it
// also ends whatever it started (a shell's children), and its stdout is a non-blocking pipe
// that is drained whenever the test looks at it, so a chatty child never blocks on a full pipe.
#include "e2e.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace e2e {
namespace {

// execve takes no PATH search, and searching in the child after fork is not async-signal-safe,
// so a bare program name is resolved here, before the fork.
std::string resolveProgram(const std::string &name) {
  if (name.find('/') != std::string::npos) return name;
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start);
    candidate = (candidate.empty() ? "." : candidate) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

std::string envName(const std::string &entry) { return entry.substr(0, entry.find('=')); }

// The inherited environment with `extra` added; an extra entry replaces one of the same name.
std::vector<std::string> childEnvironment(const std::vector<std::string> &extra) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto &x : extra) replaced = replaced || envName(x) == envName(entry);
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<char *> cStrings(std::vector<std::string> &strings) {
  std::vector<char *> out;
  for (auto &s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Process::Process(const std::vector<std::string> &argv, const std::string &workingDir,
                 const std::vector<std::string> &extraEnv) {
  if (argv.empty()) throw std::invalid_argument("e2e::Process: empty argv");
  std::vector<std::string> args = argv;
  const std::string program = resolveProgram(argv[0]);
  std::vector<std::string> env = childEnvironment(extraEnv);
  std::vector<char *> cArgs = cStrings(args);
  std::vector<char *> cEnv = cStrings(env);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("e2e::Process: pipe failed");
  pid_ = fork();
  if (pid_ < 0) {
    close(fds[0]);
    close(fds[1]);
    throw std::runtime_error("e2e::Process: fork failed");
  }
  if (pid_ == 0) {
    // Only async-signal-safe calls from here on.
    setpgid(0, 0);
    dup2(fds[1], STDOUT_FILENO);
    int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);  // the dup2 copy stays open
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
    execve(program.c_str(), cArgs.data(), cEnv.data());
    _exit(127);
  }
  // Set the group from this side too, so that kill(-pid) works even before the child ran.
  setpgid(pid_, pid_);
  close(fds[1]);
  stdoutFd_ = fds[0];
  fcntl(stdoutFd_, F_SETFL, fcntl(stdoutFd_, F_GETFL) | O_NONBLOCK);
}

Process::~Process() {
  kill();
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

void Process::pump(int timeoutMs) {
  if (stdoutFd_ < 0) return;
  pollfd pfd{stdoutFd_, POLLIN, 0};
  if (poll(&pfd, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {  // every writer has closed its end
      close(stdoutFd_);
      stdoutFd_ = -1;
    }
    return;
  }
}

const std::string &Process::output() {
  pump(0);
  return output_;
}

std::vector<std::string> Process::lines() {
  pump(0);
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(output_.substr(start, end - start));
  return out;
}

std::optional<std::string> Process::waitForLine(
    const std::function<bool(const std::string &)> &match, Millis bound, size_t fromLine) {
  const auto deadline = Clock::now() + bound;
  size_t next = fromLine;
  for (;;) {
    const std::vector<std::string> seen = lines();
    for (; next < seen.size(); ++next)
      if (match(seen[next])) return seen[next];
    // Once every writer has closed the pipe no further line can come.
    if (stdoutFd_ < 0 || Clock::now() >= deadline) return std::nullopt;
    pump(10);
  }
}

bool Process::running() {
  if (status_) return false;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    status_ = status;
    return false;
  }
  return r == 0;
}

std::optional<int> Process::waitExit(Millis bound) {
  const auto deadline = Clock::now() + bound;
  for (;;) {
    if (!running()) {
      pump(0);
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    pump(10);  // keeps the pipe drained so the child cannot block on a full pipe
    if (stdoutFd_ < 0) usleep(10000);
  }
}

void Process::kill() {
  // Only while the child is unreaped: after that its group id may belong to someone else.
  if (!running()) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  status_ = status;
  pump(0);
}

std::vector<std::string> programCommand(const std::string &program) {
  std::vector<std::string> command PROGRAM_RUNNER;
  command.push_back(program);
  return command;
}

bool programsHaveARunner() { return programCommand("").size() > 1; }

bool waitUntil(const std::function<bool()> &condition, Millis bound) {
  const auto deadline = Clock::now() + bound;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(Millis(5));
  }
}

}  // namespace e2e
