// Parts of a test run in a forked child: as a second program on the same file, or as the user
// "nobody", for whom file modes hold (the suites run as root, and root passes every mode). A
// child runs the usual EXPECT macros (their messages reach the output) and ends with _exit; one
// that does not end in its time is killed, so a call that blocks fails instead of hanging the
// suite. Header only: it reports through GoogleTest, which the support library does not link.

#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

namespace child_process {
constexpr int CannotDropPrivileges = 77; // exit status of a child that could not leave root
} // namespace child_process

// Starts Body in a child; with AsNobody the child first becomes "nobody" (when it is root).
inline pid_t StartChild(const std::function<void()>& Body, bool AsNobody = false) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid != 0) return pid; // the parent, or -1
  ::alarm(30);
  if (AsNobody && ::geteuid() == 0) {
    struct passwd* pw = ::getpwnam("nobody");
    // setuid(0) must fail afterwards, or root was not left.
    if (!pw || ::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 ||
        ::setuid(pw->pw_uid) != 0 || ::setuid(0) == 0)
      ::_exit(child_process::CannotDropPrivileges);
  }
  Body();
  std::fflush(stdout);
  ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}

// "" when the child ended well, else what went wrong.
inline std::string WaitChild(pid_t Pid) {
  if (Pid < 0) return "fork failed";
  int status = 0;
  while (::waitpid(Pid, &status, 0) < 0)
    if (errno != EINTR) return "waitpid failed";
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGALRM
               ? "the child ran out of time (blocked?)"
               : "the child died of signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) == child_process::CannotDropPrivileges) return "cannot drop privileges";
  if (WEXITSTATUS(status) != 0) return "the child failed";
  return "";
}

// Runs Body as "nobody", reporting its failures in the calling test. False, with the test
// marked skipped, when root cannot become "nobody" here.
inline bool RunAsNobody(const std::function<void()>& Body) {
  std::string why = WaitChild(StartChild(Body, true));
  if (why == "cannot drop privileges") {
    []() {
      GTEST_SKIP() << "root cannot become the user nobody here: file modes cannot be tried";
    }();
    return false;
  }
  EXPECT_EQ(why, "");
  return why.empty();
}
