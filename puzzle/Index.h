// A cell position on the letter grid; (-1, -1) names no cell.
#pragma once

namespace qm {

struct INDEX {
    int i = -1;
    int j = -1;
};

}  // namespace qm
