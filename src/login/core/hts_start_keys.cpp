#include "login/core/hts_start_keys.hpp"

#include <cstring>

namespace tavro::login {

std::string literal_keys(const std::string &text) {
    static const char reserved[] = "+^%~(){} \t\n";
    std::string keys;
    keys.reserve(text.size() * 3);
    for (char c : text) {
        // UTF-8 continuation and lead bytes are never ASCII, so a byte test
        // cannot split a multi-byte character.
        bool braced = c != '\0' && std::strchr(reserved, c) != nullptr;
        if (braced)
            keys += '{';
        keys += c;
        if (braced)
            keys += '}';
    }
    return keys;
}

} // namespace tavro::login
