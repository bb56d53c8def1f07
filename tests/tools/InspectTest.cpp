// The qvtx tool as a person runs it: output, exit status and error lines.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qvtx::test::runQvtx;
using qvtx::test::ToolRun;

// The output is searched as text, so these checks pin the printed spacing after the colon as well
// as the value. The trailing comma in the scale check stops 2.5 or 20 from matching.
TEST(QvtxInspect, ReportsTheControlAndItsAreas)
{
    ToolRun run = runQvtx(std::string("inspect ") + QVTX_SOURCE_DIR + "/examples/multiline/multiline.json");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"nCount\": 4"), std::string::npos) << run.out;
    // The tool must print the line break as the JSON escapes \r\n, four plain characters, which is
    // why the backslashes are doubled here.
    EXPECT_NE(run.out.find("\"szText\": \"Centred\\r\\nacross two lines\""), std::string::npos);
    EXPECT_NE(run.out.find("\"fScale\": 2,"), std::string::npos) << "a 1280-wide frame scales texts by 2";
    EXPECT_NE(run.out.find("\"window\": {"), std::string::npos) << "every area has its window";
    EXPECT_NE(run.out.find("\"m_nVideoWidth\": 1280"), std::string::npos);
    EXPECT_NE(run.out.find("\"drawnFontSize\": 56"), std::string::npos) << "28 px at scale 2";
}

TEST(QvtxInspect, OptionsChangeTheFrame)
{
    // 640x360 is exactly 16/9, so the video frame can fill the host at 640 wide, half the 1280
    // that gives scale 2.
    ToolRun run = runQvtx(std::string("inspect ") + QVTX_SOURCE_DIR + "/examples/title/title.json --host 640x360 --aspect 16/9");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"fScale\": 1,"), std::string::npos) << run.out;
}

TEST(QvtxInspect, BadInputGivesStatusTwoAndOneLine)
{
    qvtx::test::TempDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {"inspect /no/such.json", "No such file"},
        {"inspect " + dir.write("bad.json", "{\"name\":"), "not valid JSON"},
        {"inspect " + dir.write("array.json", "[1]"), "not an object"},
        {"inspect " + dir.write("noname.json", "{\"width\":1}"), "\"name\""},
        {"inspect " + dir.write("empty.json", ""), "the file is empty"},
        {"inspect " + dir.path(), "not a file"},
        {"inspect /dev/zero", "not a file"},
        {"inspect", "inspect takes one argument, TEMPLATE (got 0)"},
        {"inspect x.json --host big", "--host"},
        {"inspect x.json --aspect 0", "--aspect"},
        {"frobnicate", "unknown command"},
    };
    for (const auto& [args, message] : cases) {
        ToolRun run = runQvtx(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.out.find(message), std::string::npos) << args << ": " << run.out;
    }
}

TEST(QvtxInspect, UnreadableTemplateGivesTheSystemsReason)
{
    qvtx::test::TempDir dir;
    const std::string locked = dir.write("locked.json", "{\"name\":\"T\"}");
    // Another user must be able to pass through the folder, so that the refusal comes from the
    // mode of the file itself.
    chmod(dir.path().c_str(), 0755);
    chmod(locked.c_str(), 0);
    // Root may open any file: the tool then runs as another user.
    std::string prefix;
    if (geteuid() == 0) {
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // The probe runs as the other user. It also fails when setpriv is not installed, and the
        // test is then skipped too.
        if (std::system((prefix + "test -x " QVTX_BINARY_DIR "/qvtx").c_str()) != 0)
            GTEST_SKIP() << "the build folder is not open to other users";
    }
    // popen hands back standard output alone, so the error line has to be merged into it.
    const std::string command = prefix + QVTX_BINARY_DIR "/qvtx inspect " + locked + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    // Reads to the end before pclose, so the tool can finish writing and exit by itself.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.append(buf, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
    EXPECT_NE(out.find("cannot read template " + locked + ": Permission denied"), std::string::npos) << out;
}

namespace {
// What a shell command printed and its exit status.
std::pair<std::string, int> Shell(const std::string& command)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[512];
    for (std::size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.append(buf, n);
    const int status = pipe ? pclose(pipe) : -1;
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}
} // namespace

// A template the tool cannot take, however it came: a FIFO, which would block whoever opened it for
// reading, or a file of a gigabyte, refused before it is read (here under a memory limit of 512 MB,
// which the sanitizers' shadow memory does not fit in).
TEST(QvtxInspect, TemplatesNoOneMadeAreRefusedWithoutWaitingOrReading)
{
    qvtx::test::TempDir dir;
    const std::string fifo = dir.path() + "/fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* command : {"inspect", "render", "check"}) {
        const std::string out = dir.path() + "/out.png";
        const auto [text, status] = Shell("timeout 20 " QVTX_BINARY_DIR "/qvtx " + std::string(command) + " " + fifo +
                                          (std::string(command) == "render" ? " -o " + out : ""));
        EXPECT_EQ(status, 2) << command << ": " << text;
        EXPECT_NE(text.find("cannot read template " + fifo + ": not a file"), std::string::npos) << text;
    }

    const std::string large = dir.write("large.json", R"({"name":"T"})");
    ASSERT_EQ(truncate(large.c_str(), 1L << 30), 0);
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#else
    const std::string limit = "ulimit -v 512000; ";
#endif
    for (const char* command : {"inspect", "check"}) {
        const auto [text, status] = Shell(limit + QVTX_BINARY_DIR "/qvtx " + command + " " + large);
        EXPECT_EQ(status, 2) << command << ": " << text;
        EXPECT_NE(text.find("cannot read template " + large + ": larger than 4194304 bytes"), std::string::npos)
            << text;
    }
}
