/*
 * Masks secrets by plain byte search, one secret after another, over a single working copy of the
 * text.
 */
#include "login/core/hts_start_mask.hpp"

#include <algorithm>
#include <cstring>

namespace tavro::login {

std::string masked(std::string text, std::vector<std::string> secrets) {
    std::sort(secrets.begin(), secrets.end(),
              [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    const std::size_t mask_size = std::strlen(password_mask);
    for (const std::string &secret : secrets) {
        if (secret.empty())
            continue;
        // The search resumes behind the inserted mask; otherwise a secret such as "*" would match
        // inside it and never finish.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + mask_size))
            text.replace(at, secret.size(), password_mask);
    }
    return text;
}

} // namespace tavro::login
