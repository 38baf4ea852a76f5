// The desktop's start-up pieces: the renderer's choice, and the sound device opened late.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/support/TestFiles.h"

namespace qm {
namespace {

TEST(RendererChoice, NamesOfRasterisersThatRunOnTheCpu) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
        {"D3D12 (Intel(R) Iris(R) Xe Graphics)", false},
        {"virgl", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl::IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
    }
}

TEST(RendererChoice, AGraphicsDeviceIsARenderNodeAnNvidiaOrTheWslDevice) {
    struct Case {
        std::vector<std::string> files;
        bool none;
    };
    const Case cases[] = {
        {{}, true},
        {{"dri/card0"}, true},  // a display without a drawing engine: GL is software there
        {{"null", "tty0"}, true},
        {{"dri/card0", "dri/renderD128"}, false},
        {{"nvidia0"}, false},
        {{"dxg"}, false},
    };
    for (const Case& c : cases) {
        test::ScratchDir dev;
        std::string listed;
        for (const std::string& f : c.files) {
            std::filesystem::create_directories((dev.Path() / f).parent_path());
            std::ofstream(dev.Path() / f).put('\n');
            listed += f + " ";
        }
        EXPECT_EQ(sdl::HasNoGraphicsDevice(dev.Path()), c.none) << listed;
    }
}

// Sets an environment variable for one test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Polls as the game's loop does until the opening has an outcome (bounded, never a timing check).
bool Settle(sdl::SdlSoundPlayer& player) {
    for (int i = 0; i < 1000; ++i) {
        if (player.Poll()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int Warnings(const MemoryLogSink& logs) {
    int n = 0;
    for (const auto& l : logs.Lines()) {
        n += l.level == LogLevel::Warning;
    }
    return n;
}

SoundRef Click() {
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(441, 1000);
    return clip;
}

TEST(SdlSoundPlayer, ClicksBeforeTheDeviceOpensAreDroppedAndLaterOnesPlay) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    sdl::SdlSoundPlayer player;
    player.PlayOneShot(Click());  // before anything is open: nothing, quietly
    EXPECT_FALSE(player.Poll());
    player.OpenInBackground();
    player.PlayOneShot(Click());  // while it opens
    ASSERT_TRUE(Settle(player));
    EXPECT_TRUE(player.IsOpen());
    player.OpenInBackground();  // once only
    player.PlayOneShot(Click());
    player.PauseIfSilent();
    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_TRUE(logs.Lines().empty());
}

TEST(SdlSoundPlayer, NoDeviceIsOneWarningAndASilentGame) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    sdl::SdlSoundPlayer player;
    player.OpenInBackground();
    ASSERT_TRUE(Settle(player));
    EXPECT_FALSE(player.IsOpen());
    player.PlayOneShot(Click());
    player.PauseIfSilent();
    EXPECT_TRUE(Settle(player));  // settled stays settled, with no second line
    ASSERT_EQ(Warnings(logs), 1);
    EXPECT_EQ(logs.Lines().front().text.rfind("audio: no sound (", 0), 0u);
}

// Where ALSA finds no card it prints its own lines on stderr; the game keeps them off the terminal.
// (On a machine with a card the device opens and nothing is printed either.)
TEST(SdlSoundPlayer, TheSoundLibraryPrintsNothingOnTheTerminal) {
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    ScopedEnv card("ALSA_CARD", "qm-no-such-card");
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    test::ScratchDir dir;
    const std::string errFile = dir.File("stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* capture = std::fopen(errFile.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    ::dup2(::fileno(capture), 2);
    {
        sdl::SdlSoundPlayer player;
        player.OpenInBackground();
        Settle(player);
        player.Close();
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);
    EXPECT_EQ(test::ReadFile(errFile).value_or("?"), "");
}

}  // namespace
}  // namespace qm
