// The addresses every opener must open or refuse alike: one table for the desktop's and the web's.
#pragma once

#include <vector>

namespace qm::test {

struct AddressCase {
    const char* url;
    bool openable;
};

const std::vector<AddressCase>& AddressCases();

}  // namespace qm::test
