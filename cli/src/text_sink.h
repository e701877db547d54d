#pragma once
// Where a long text goes, piece by piece.

#include <functional>
#include <string>
#include <string_view>

namespace zov_cli {

// Takes the next piece of a text; answers false once it can take no more.
using TextSink = std::function<bool(std::string_view piece)>;

// A sink that appends every piece to `text`.
inline TextSink append_to(std::string& text) {
  return [&text](std::string_view piece) {
    text.append(piece);
    return true;
  };
}

}  // namespace zov_cli
