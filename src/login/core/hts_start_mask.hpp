// Keeping the certificate password out of failure texts shown to the user.
#pragma once

#include <string>
#include <vector>

namespace tavro::login {

inline constexpr const char *password_mask = "********";

// `text` with every occurrence of each non-empty secret replaced by
// `password_mask`; longer secrets first, so that a secret holding another
// is masked whole.
std::string masked(std::string text, std::vector<std::string> secrets);

} // namespace tavro::login
