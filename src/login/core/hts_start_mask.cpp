#include "login/core/hts_start_mask.hpp"

#include <algorithm>

namespace tavro::login {

std::string masked(const std::string &text, std::vector<std::string> secrets) {
    secrets.erase(std::remove(secrets.begin(), secrets.end(), std::string()), secrets.end());
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        auto found = std::find_if(secrets.begin(), secrets.end(),
                                  [&](const std::string &secret) { return text.compare(at, secret.size(), secret) == 0; });
        if (found == secrets.end()) {
            // UTF-8: a secret starts on a character's first byte, which no
            // continuation byte equals, so stepping by bytes splits nothing.
            out += text[at++];
            continue;
        }
        out += password_mask;
        at += found->size();
    }
    return out;
}

} // namespace tavro::login
