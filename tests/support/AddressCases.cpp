// The address table: web pages and the store's own scheme open, anything else is refused.
#include "tests/support/AddressCases.h"

namespace qm::test {

const std::vector<AddressCase>& AddressCases() {
    static const std::vector<AddressCase> cases = {
        {"https://store.invalid/quillmark", true},
        {"http://example.invalid/", true},
        {"HTTPS://STORE.INVALID/Q", true},  // the scheme in any case
        {"Http://example.invalid", true},
        {"market://details?id=quillmark", true},
        {"MARKET:details?id=quillmark", true},
        {"https://store.invalid/caf\xc3\xa9", true},  // non-ASCII bytes are no control characters
        {"", false},
        {"https://", false},  // a scheme alone names nothing
        {"market:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.invalid/", false},
        {"mailto:someone@example.invalid", false},
        {"//store.invalid/quillmark", false},
        {"store.invalid/quillmark", false},
        {" https://store.invalid/", false},  // nothing before the scheme
        {"https://store.invalid/a b", false},
        {"https://store.invalid/\n--flag", false},
        {"https://store.invalid/\t", false},
        {"https://store.invalid/\x7f", false},
        {"https:/store.invalid", false},
    };
    return cases;
}

}  // namespace qm::test
