// Another user's work in a forked child that gives up root for that user.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/other_users.h"

namespace test_support {

// Runs work under another identity in a forked child and brings its text back through a pipe, so
// the test process keeps its own identity. For a separate program, run_as_user puts setpriv in
// front of the command instead.
std::string as_user(uint32_t user, const std::function<std::string()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return "the child failed: no pipe";
  const pid_t child = fork();
  if (child < 0) return "the child failed: no fork";
  if (child == 0) {
    close(channel[0]);
    std::string said = "the child failed: cannot become the user";
    // Groups go first, because setuid gives up the right to change them. If a step fails, work
    // does not run and the failure text is sent.
    if (setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0) said = work();
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t written = write(channel[1], said.data() + at, said.size() - at);
      if (written <= 0) break;
      at += static_cast<std::size_t>(written);
    }
    _exit(0);
  }
  // While the parent held this write end, its read loop would never see the end of the data.
  close(channel[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(channel[0]);
  int status = 0;
  // Waiting comes after reading: a child whose text overfills the pipe blocks until someone reads
  // it.
  waitpid(child, &status, 0);
  return said;
}

std::vector<std::string> run_as_user(uint32_t user, std::vector<std::string> command) {
  const std::string id = std::to_string(user);
  command.insert(command.begin(),
                 {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"});
  return command;
}

bool give_to_user(const std::string& path, uint32_t user) {
  return lchown(path.c_str(), user, user) == 0;
}

}  // namespace test_support
