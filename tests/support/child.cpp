// child.cpp -- shared test support: running a test's body in a forked child
//
// POSIX only (Windows has no fork): the tests that use it are not built
// for Windows (tests/CMakeLists.txt).
#include "support/headless.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

static std::string slurp_fd(int fd)
{
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        all.append(buf, static_cast<size_t>(n));
    return all;
}

// In a child: the file its reports go to; -1 elsewhere.
static int report_fd = -1;

void report_bytes_to_parent(const void* bytes, size_t size)
{
    if (report_fd < 0) {
        std::fprintf(stderr, "report_to_parent outside run_in_child\n");
        std::abort();
    }
    if (ftruncate(report_fd, 0) != 0 || pwrite(report_fd, bytes, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("report_to_parent");
        std::abort();
    }
}

ChildResult run_in_child(const std::function<void()>& body)
{
    ChildResult result;
    std::fflush(nullptr);
    char out_tmpl[] = "/tmp/brax-out-XXXXXX";
    char err_tmpl[] = "/tmp/brax-err-XXXXXX";
    char report_tmpl[] = "/tmp/brax-report-XXXXXX";
    int out_fd = mkstemp(out_tmpl);
    int err_fd = mkstemp(err_tmpl);
    int rep_fd = mkstemp(report_tmpl);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        report_fd = rep_fd;
        body();
        std::exit(0);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.exited = WIFEXITED(wstatus);
    result.status = result.exited ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    lseek(out_fd, 0, SEEK_SET);
    lseek(err_fd, 0, SEEK_SET);
    result.out = slurp_fd(out_fd);
    result.err = slurp_fd(err_fd);
    lseek(rep_fd, 0, SEEK_SET);
    result.report = slurp_fd(rep_fd);
    close(out_fd);
    close(err_fd);
    close(rep_fd);
    unlink(out_tmpl);
    unlink(err_tmpl);
    unlink(report_tmpl);
    return result;
}
