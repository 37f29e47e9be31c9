// The log file: a file that cannot be written (a full disk) is reported once on stderr, whatever
// else the log says, and the log lines still reach their other readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace {

// Everything written to stderr while `body` runs.
template <class Body>
std::string CaptureStderr(Body body) {
    char name[] = "/tmp/atelier-log-test-XXXXXX";
    const int file = ::mkstemp(name);
    EXPECT_GE(file, 0);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    body();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    std::stringstream text;
    text << std::ifstream(name).rdbuf();
    std::remove(name);
    return text.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(LogFile, AFileThatCannotBeWrittenIsReportedOnceOnStderr) {
    engine::LogCapture capture;
    const std::string err = CaptureStderr([] {
        engine::Log::SetStderr(false);
        ASSERT_TRUE(engine::Log::SetFile("/dev/full"));
        for (int i = 0; i < 3; ++i) engine::Log::Info("TEST: line " + std::to_string(i));
        engine::Log::SetFile("");
    });
    EXPECT_EQ(Occurrences(err, "LOG: cannot write the log file '/dev/full' (No space left on device); it gets no more lines"), 1u) << err;
    EXPECT_EQ(Occurrences(err, "TEST: line"), 0u) << "stderr was turned off for the lines themselves";
    EXPECT_EQ(capture.CountPrefix("TEST: line"), 3) << "the other readers still get every line";

    // A good file afterwards is written again.
    char name[] = "/tmp/atelier-log-test-XXXXXX";
    ::close(::mkstemp(name));
    ASSERT_TRUE(engine::Log::SetFile(name));
    engine::Log::Info("TEST: kept");
    engine::Log::SetFile("");
    std::stringstream text;
    text << std::ifstream(name).rdbuf();
    EXPECT_EQ(text.str(), "TEST: kept\n");
    std::remove(name);
}

}  // namespace
