// The web opener hands the page only the addresses of the shared table marked openable.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/web/WebUrlOpener.h"
#include "tests/support/AddressCases.h"

namespace qm {
namespace {

TEST(WebUrlOpener, OpensOnlyWhatTheAddressRuleAllows) {
    for (const auto& c : test::AddressCases()) {
        SCOPED_TRACE(c.url);
        MemoryLogSink logs;
        ScopedLogSink scope(&logs);
        std::vector<std::string> launched;
        WebUrlOpener opener([&](const std::string& url) { launched.push_back(url); });
        opener.Open(c.url);
        EXPECT_EQ(launched, c.openable ? std::vector<std::string>{c.url}
                                       : std::vector<std::string>{});
        EXPECT_EQ(logs.Lines().size(), c.openable ? 0u : 1u);
    }
}

}  // namespace
}  // namespace qm
