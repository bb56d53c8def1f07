// qvtx captions as a person runs it: overlays that are the preview of each cue's text, shards that
// write the files one run writes, cue settings that move the box, the concat list's times, a video
// burnt in by ffmpeg, and clear refusals.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using qvtx::test::LoadPicture;
using qvtx::test::Picture;
using qvtx::test::runQvtx;
using qvtx::test::runQvtxApart;
using qvtx::test::TempDir;
using qvtx::test::ToolRun;

namespace {

const std::string kTemplate = std::string(QVTX_SOURCE_DIR) + "/examples/captions/captions.json";

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The cue lines of a captions.jsonl (not its summary), in the order given.
std::vector<std::string> cueLines(const std::string& jsonl)
{
    std::vector<std::string> out;
    for (const std::string& line : qvtx::test::lines(jsonl))
        if (line.rfind("{\"index\":", 0) == 0)
            out.push_back(line);
    return out;
}

// The box [x, y, width, height] of each cue line.
std::vector<std::vector<int>> boxes(const std::string& jsonl)
{
    std::vector<std::vector<int>> out;
    for (const std::string& line : cueLines(jsonl)) {
        cJSON* root = cJSON_Parse(line.c_str());
        std::vector<int> box;
        const cJSON* v = nullptr;
        cJSON_ArrayForEach(v, cJSON_GetObjectItemCaseSensitive(root, "box")) box.push_back(v->valueint);
        cJSON_Delete(root);
        out.push_back(box);
    }
    return out;
}

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// The largest channel difference between `shot` and the overlay laid over `base` with its alpha.
int largestDifference(const Picture& overlay, const Picture& base, const Picture& shot)
{
    int worst = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t o = overlay.at(x, y), b = base.at(x, y), s = shot.at(x, y);
            const int a = channel(o, 24);
            for (int shift : {0, 8, 16}) {
                const double laid = (channel(o, shift) * a + channel(b, shift) * (255.0 - a)) / 255.0;
                worst = std::max(worst, static_cast<int>(std::lround(std::fabs(laid - channel(s, shift)))));
            }
        }
    }
    return worst;
}

// A play script's quoted text: CR LF between lines.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '\n' ? std::string("\\r\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

// A cue without settings is the preview the host shows after the same calls: its text given to the
// box, which stands where the template's box stood. Laid over the preview's frame with its alpha,
// the overlay matches the screen within 2 levels a channel (the rounding of alpha on the way
// through straight-alpha PNG).
TEST(QvtxCaptions, OverlayOfACueIsThePreviewOfItsText)
{
    TempDir dir;
    const std::vector<std::string> texts = {"Every cue of the track takes this box", "Welcome to the harbour of Visby.",
                                            "Two lines,\nthe second one longer", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
                                                                                 "\xF0\x9F\x91\x8B"};
    std::string srt;
    for (std::size_t i = 0; i < texts.size(); ++i)
        srt += std::to_string(i + 1) + "\n00:00:0" + std::to_string(i) + ",000 --> 00:00:0" + std::to_string(i) +
               ",900\n" + texts[i] + "\n\n";
    const std::string track = dir.write("track.srt", srt);
    const ToolRun run = runQvtxApart("captions " + kTemplate + " " + track + " -o " + dir.path() + "/out --width 1280");
    ASSERT_EQ(run.status, 0) << run.err;

    // Where the template puts the box, then each text given to it there, then the bare frame.
    const ToolRun where = runQvtx("play " + kTemplate + " " + dir.write("where.play", "call TextWndGetShowRect 0\n") +
                                  " -o " + dir.path() + "/where");
    ASSERT_EQ(where.status, 0) << where.out;
    cJSON* rect = cJSON_Parse(where.out.substr(where.out.find("{\"call\"")).c_str());
    ASSERT_NE(rect, nullptr) << where.out;
    std::string place = "call TextWndSetShowRect 0";
    for (const char* key : {"left", "top", "right", "bottom"}) {
        char number[40];
        std::snprintf(number, sizeof number, " %.17g", cJSON_GetObjectItemCaseSensitive(rect, key)->valuedouble);
        place += number;
    }
    cJSON_Delete(rect);
    std::string script;
    for (std::size_t i = 0; i < texts.size(); ++i)
        script += "call TextWndUpdateText 0 " + quoted(texts[0]) + "\n" + place + "\ncall TextWndUpdateText 0 " +
                  quoted(texts[i]) + "\nshot cue-" + std::to_string(i) + "\n";
    script += "call TextWndShow 0 0\ncall TextWndShow 1 0\nshot base\n";
    const ToolRun shots = runQvtx("play " + kTemplate + " " + dir.write("shots.play", script) + " -o " + dir.path() +
                                  "/shots");
    ASSERT_EQ(shots.status, 0) << shots.out;

    Picture base;
    ASSERT_TRUE(LoadPicture(dir.path() + "/shots/base.png", base));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Picture overlay, shot;
        ASSERT_TRUE(LoadPicture(dir.path() + "/out/cue-000" + std::to_string(i) + ".png", overlay));
        ASSERT_TRUE(LoadPicture(dir.path() + "/shots/cue-" + std::to_string(i) + ".png", shot));
        ASSERT_EQ(overlay.width, shot.width);
        ASSERT_EQ(overlay.height, shot.height);
        EXPECT_LE(largestDifference(overlay, base, shot), 2) << "cue " << i << ": " << texts[i];
    }
}

// Every cue starts from the template's own state, so three shards write the very files one run
// writes, whatever cues each met before: moved, aligned, bold, vertical, empty and over-long cues
// among plain ones, and one too wide for any box, whose overlay is the transparent frame.
TEST(QvtxCaptions, ShardsWriteTheFilesOneRunWrites)
{
    TempDir dir;
    std::string longLines;
    while (longLines.size() < 1100)
        longLines += std::string(longLines.size() % 40 == 35 ? "word\n" : "word ");
    const std::string vtt = "WEBVTT\n\n"
                            "00:00.000 --> 00:01.000 line:10%\nMoved to the top\n\n"
                            "00:01.000 --> 00:02.000\nA plain cue\n\n"
                            "00:02.000 --> 00:03.000 align:start\nLeft aligned,\nover two lines\n\n"
                            "00:03.000 --> 00:04.000\n<b>All bold</b>\n\n"
                            "00:04.000 --> 00:05.000 vertical:rl\nupright\n\n"
                            "00:05.000 --> 00:06.000 position:80% line:-1\n\n"
                            "00:06.000 --> 00:07.000\n" +
                            longLines +
                            "\n\n"
                            "00:07.000 --> 00:08.000 align:end position:30%\nAnother plain one\n\n"
                            "00:08.000 --> 00:09.000\nA plain cue\n\n"
                            "00:09.000 --> 00:10.000\n" +
                            std::string(1000, 'w') + "\n";
    const std::string track = dir.write("mixed.vtt", vtt);
    const ToolRun one = runQvtxApart("captions " + kTemplate + " " + track + " -o " + dir.path() + "/one");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(has(one.err, "is cut at 1023")) << one.err;
    EXPECT_TRUE(has(one.err, "cue 9 cannot be laid out")) << one.err;
    std::vector<std::string> merged;
    for (int k = 0; k < 3; ++k) {
        const std::string out = dir.path() + "/s" + std::to_string(k);
        const ToolRun shard =
            runQvtxApart("captions " + kTemplate + " " + track + " -o " + out + " --shard " + std::to_string(k) + "/3");
        ASSERT_EQ(shard.status, 0) << shard.err;
        for (int i = k; i < 10; i += 3) {
            const std::string name = "/cue-000" + std::to_string(i) + ".png";
            EXPECT_EQ(slurp(out + name), slurp(dir.path() + "/one" + name)) << "cue " << i << " of shard " << k;
        }
        EXPECT_FALSE(std::filesystem::exists(out + "/cue-000" + std::to_string((k + 1) % 3) + ".png"));
        EXPECT_EQ(slurp(out + "/blank.png"), slurp(dir.path() + "/one/blank.png"));
        EXPECT_EQ(slurp(out + "/captions.ffconcat"), slurp(dir.path() + "/one/captions.ffconcat"));
        for (const std::string& line :
             cueLines(slurp(out + "/captions.shard-" + std::to_string(k) + "-of-3.jsonl")))
            merged.push_back(line);
    }
    auto index = [](const std::string& line) { return std::stoi(line.substr(9)); };
    std::sort(merged.begin(), merged.end(),
              [&](const std::string& a, const std::string& b) { return index(a) < index(b); });
    EXPECT_EQ(merged, cueLines(slurp(dir.path() + "/one/captions.jsonl")));
    // The same text gives the same picture wherever it stands in the track.
    EXPECT_EQ(slurp(dir.path() + "/one/cue-0001.png"), slurp(dir.path() + "/one/cue-0008.png"));
    EXPECT_EQ(slurp(dir.path() + "/one/cue-0009.png"), slurp(dir.path() + "/one/blank.png"));
}

// line and position put the box where the frame's fractions say, and it stays inside the frame.
TEST(QvtxCaptions, CueSettingsMoveTheBox)
{
    TempDir dir;
    const std::string track = dir.write("placed.vtt", "WEBVTT\n\n"
                                                      "00:00.000 --> 00:01.000\nWhere the template has it\n\n"
                                                      "00:01.000 --> 00:02.000 line:10%\nTop edge at a tenth\n\n"
                                                      "00:02.000 --> 00:03.000 line:50%,center\nCentred\n\n"
                                                      "00:03.000 --> 00:04.000 line:-1\nLast line\n\n"
                                                      "00:04.000 --> 00:05.000 line:0\nFirst line\n\n"
                                                      "00:05.000 --> 00:06.000 position:5% align:start\nLeft\n\n"
                                                      "00:06.000 --> 00:07.000 position:100%,line-right\nRight\n\n"
                                                      "00:07.000 --> 00:08.000 position:0%,center\nHalf out\n");
    const ToolRun run = runQvtxApart("captions " + kTemplate + " " + track + " -o " + dir.path() + " --width 1920");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto b = boxes(slurp(dir.path() + "/captions.jsonl"));
    ASSERT_EQ(b.size(), 8u);
    const int w = 1920, h = 1080;
    EXPECT_NEAR(b[1][1], 0.10 * h, 2);
    EXPECT_NEAR(b[2][1] + b[2][3] / 2.0, 0.5 * h, 2);
    EXPECT_NEAR(b[3][1] + b[3][3], h, 2);
    EXPECT_NEAR(b[4][1], 0, 2);
    EXPECT_NEAR(b[5][0], 0.05 * w, 2);
    EXPECT_NEAR(b[6][0] + b[6][2], w, 2);
    EXPECT_NEAR(b[7][0], 0, 2) << "a box that would reach out of the frame is moved inside it";
    // Settings along one direction leave the other as the template has it.
    EXPECT_NEAR(b[1][0] + b[1][2] / 2.0, b[0][0] + b[0][2] / 2.0, 2);
    EXPECT_EQ(b[5][1], b[0][1]);
}

// The concat list: cues in the order of their start, one at a time, the transparent frame in the
// gaps; with a frame rate, each cue from half a frame before its first frame to half a frame before
// the first frame after it.
TEST(QvtxCaptions, ConcatListTimesFallBetweenFrames)
{
    TempDir dir;
    const std::string track = dir.write("times.srt", "1\n00:00:04,000 --> 00:00:04,040\nD, one frame\n\n"
                                                     "2\n00:00:01,000 --> 00:00:02,000\nA\n\n"
                                                     "3\n00:00:01,500 --> 00:00:02,500\nB, over A\n\n"
                                                     "4\n00:00:03,000 --> 00:00:02,900\nC, backwards\n");
    const ToolRun run =
        runQvtxApart("captions " + kTemplate + " " + track + " -o " + dir.path() + " --width 320 --fps 25");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.err, ":14: cue 3 ends before it starts")) << run.err;
    EXPECT_TRUE(has(run.err, ":6: cue 1 overlaps cue 2")) << run.err;
    std::string expected = "ffconcat version 1.0\n";
    for (const auto& [file, seconds] : std::vector<std::pair<std::string, std::string>>{
             {"blank.png", "0.980000"}, {"cue-0001.png", "0.520000"}, {"cue-0002.png", "1.000000"},
             {"blank.png", "1.480000"}, {"cue-0000.png", "0.040000"}, {"blank.png", "1.000000"}})
        expected += "file '" + file + "'\noption framerate 1000\nduration " + seconds + "\n";
    expected += "file 'blank.png'\noption framerate 1000\n";
    EXPECT_EQ(slurp(dir.path() + "/captions.ffconcat"), expected);
    EXPECT_TRUE(has(slurp(dir.path() + "/captions.jsonl"), "\"warnings\":2")) << slurp(dir.path() + "/captions.jsonl");
}

// A generated test video burnt in: at each cue's middle the frame shows the overlay's pixels where
// the overlay is opaque, and in the gaps it is the video as it was; H.264 out, the audio copied.
TEST(QvtxCaptions, BurntInFramesShowTheCaptionsAndNothingInTheGaps)
{
    if (!onPath("ffmpeg") || !onPath("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup installs Debian's ffmpeg)";
    TempDir dir;
    const std::string video = dir.path() + "/in.mkv";
    ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=size=320x180:rate=25:duration=3 "
                           "-f lavfi -i sine=frequency=440:duration=3 -c:v libx264 -crf 12 -pix_fmt yuv420p -c:a "
                           "flac '" + video + "'")
                              .c_str()),
              0);
    const std::string track = dir.write("burn.srt", "1\n00:00:00,400 --> 00:00:01,200\n<b>FIRST CUE</b>\n\n"
                                                    "2\n00:00:01,800 --> 00:00:02,600\nSECOND CUE\n");
    const std::string out = dir.path() + "/out.mkv";
    const ToolRun run = runQvtxApart("captions " + kTemplate + " " + track + " -o " + dir.path() + "/o --burn " +
                                     video + " " + out);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "{\"progress\":{")) << run.out;
    EXPECT_TRUE(has(run.out, "\"progress\":\"end\"")) << run.out;
    FILE* probe = popen(("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + out + "'").c_str(), "r");
    ASSERT_NE(probe, nullptr);
    char codecs[256] = {};
    const std::size_t n = fread(codecs, 1, sizeof codecs - 1, probe);
    pclose(probe);
    EXPECT_EQ(std::string(codecs, n), "h264\nflac\n");

    auto frameAt = [&](const std::string& file, double seconds, const std::string& name) {
        const std::string png = dir.path() + "/" + name + ".png";
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", seconds);
        EXPECT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -y -ss " + std::string(at) + " -i '" + file +
                               "' -frames:v 1 '" + png + "'")
                                  .c_str()),
                  0);
        Picture p;
        EXPECT_TRUE(LoadPicture(png, p)) << png;
        return p;
    };
    // Mean channel differences over the pixels where the overlay is opaque, and over all others.
    auto compare = [](const Picture& frame, const Picture& reference, const Picture& overlay, bool opaque) {
        double sum = 0;
        long count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint32_t o = overlay.at(x, y);
                const int a = channel(o, 24);
                if ((opaque && a != 255) || (!opaque && a != 0))
                    continue;
                const std::uint32_t f = frame.at(x, y), r = opaque ? o : reference.at(x, y);
                for (int shift : {0, 8, 16})
                    sum += std::abs(channel(f, shift) - channel(r, shift));
                ++count;
            }
        return count ? sum / (3.0 * count) : -1.0;
    };
    for (const auto& [seconds, cue] : std::vector<std::pair<double, std::string>>{{0.8, "0000"}, {2.2, "0001"}}) {
        Picture overlay;
        ASSERT_TRUE(LoadPicture(dir.path() + "/o/cue-" + cue + ".png", overlay));
        ASSERT_EQ(overlay.width, 320);
        const Picture burnt = frameAt(out, seconds, "burnt-" + cue), source = frameAt(video, seconds, "source-" + cue);
        EXPECT_LT(compare(burnt, source, overlay, true), 24) << "the caption's pixels at " << seconds << " s";
        EXPECT_GT(compare(source, source, overlay, true), 40) << "the caption differs from the video under it";
        EXPECT_LT(compare(burnt, source, overlay, false), 6) << "the video beside the caption at " << seconds << " s";
    }
    Picture blank;
    ASSERT_TRUE(LoadPicture(dir.path() + "/o/blank.png", blank));
    for (double seconds : {0.2, 1.5, 2.8}) {
        const Picture burnt = frameAt(out, seconds, "gap"), source = frameAt(video, seconds, "gap-source");
        EXPECT_LT(compare(burnt, source, blank, false), 3) << "nothing is burnt in at " << seconds << " s";
    }
}

TEST(QvtxCaptions, RefusalsSayWhatIsWrong)
{
    TempDir dir;
    const std::string track = dir.write("ok.srt", "1\n00:00:01,000 --> 00:00:02,000\nFine\n");
    const std::string big = dir.path() + "/big.srt";
    std::filesystem::resize_file(dir.write("big.srt", ""), std::uintmax_t(1) << 30);
    const std::string out = " -o " + dir.path() + "/out";
    const struct {
        std::string args, says;
    } cases[] = {
        {"captions " + kTemplate + " " + kTemplate + out, ":1: not a caption track"},
        {"captions " + kTemplate + " " + big + out, "1073741824 bytes, above the limit of 16 MiB"},
        {"captions " + kTemplate + " " + dir.path() + out, "not a file"},
        {"captions " + kTemplate + " " + track + out + " --shard 3/3", "--shard takes K/N"},
        {"captions " + kTemplate + " " + track + out + " --shard 1", "--shard takes K/N"},
        {"captions " + kTemplate + " " + track + out + " --shard 0/2 --burn a.mp4 b.mp4", "--burn needs every cue"},
        {"captions " + kTemplate + " " + track + out + " --burn a.mp4", "--burn takes 2 values"},
        {"captions " + kTemplate + " " + track + out + " --area 7", "--area 7 is not a text area"},
        {"captions " + kTemplate + " " + track + out + " --fps 0", "--fps takes frames per second"},
        {"captions " + kTemplate + " " + track + out + " --width 20000", "beyond the library's largest picture"},
        {"captions " + kTemplate + out, "captions takes 2 arguments, TEMPLATE TRACK (got 1)"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runQvtxApart(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_TRUE(has(run.err, c.says)) << c.args << "\n" << run.err;
        EXPECT_EQ(run.err.substr(0, 6), "qvtx: ") << run.err;
    }

    // Without ffmpeg on the PATH, burning is a clear error, not a crash or a silent skip.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.path().c_str(), 1);
    const ToolRun missing = runQvtxApart("captions " + kTemplate + " " + track + out + " --burn a.mp4 b.mp4");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(has(missing.err, "cannot run ffprobe: not found on PATH")) << missing.err;
}
