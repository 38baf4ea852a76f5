// The desktop opener hands the system only the addresses of the shared table marked openable.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "tests/support/AddressCases.h"

namespace qm {
namespace {

TEST(SdlUrlOpener, OpensOnlyWhatTheAddressRuleAllows) {
    for (const auto& c : test::AddressCases()) {
        SCOPED_TRACE(c.url);
        MemoryLogSink logs;
        ScopedLogSink scope(&logs);
        std::vector<std::string> launched;
        // The callback stands in for the system's launcher. It records the address and returns
        // nullopt, meaning no error, so an address that opens adds nothing to the log.
        sdl::SdlUrlOpener opener([&](const std::string& url) -> std::optional<std::string> {
            launched.push_back(url);
            return std::nullopt;
        });
        opener.Open(c.url);
        EXPECT_EQ(launched, c.openable ? std::vector<std::string>{c.url}
                                       : std::vector<std::string>{});
        // A refused address leaves one log line and never reaches the launcher, so a refusal is
        // not silent.
        EXPECT_EQ(logs.Lines().size(), c.openable ? 0u : 1u);
    }
}

TEST(SdlUrlOpener, ASystemThatCannotOpenItSaysWhy) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    // Text returned by the callback is the reason for a failure, and the opener logs it after the
    // address.
    sdl::SdlUrlOpener opener(
        [](const std::string&) -> std::optional<std::string> { return "no browser"; });
    opener.Open("https://store.invalid/q");
    EXPECT_TRUE(logs.Contains("browser: could not open https://store.invalid/q: no browser"));
}

}  // namespace
}  // namespace qm
