// Keeping the certificate password out of failure texts shown to the user.
#pragma once

#include <string>
#include <vector>

namespace tavro::login {

inline constexpr const char *password_mask = "********";

// `text` with every occurrence of each non-empty secret replaced by
// `password_mask`, in one pass over `text` that tries the longer secrets
// first at each place: a secret holding another is masked whole, and a mask
// once written is never searched again, so a secret that looks like part of
// the mask cannot make the text grow without end.
std::string masked(const std::string &text, std::vector<std::string> secrets);

} // namespace tavro::login
