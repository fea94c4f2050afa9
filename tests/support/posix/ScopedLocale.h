#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Until the end of the scope the environment names this locale: LC_ALL
// takes the name, or for none at all LC_ALL, LC_CTYPE and LANG are unset.
// Locales that a system needn't have installed come from those the build
// makes for the tests.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
    {
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"}) {
            const char* value = std::getenv(variable);
            Saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(variable);
        }
        setenv("LOCPATH", QUORVANE_TEST_LOCALES, 1);
        if (name)
            setenv("LC_ALL", name, 1);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    ~ScopedLocale()
    {
        for (const auto& [variable, value] : Saved)
            if (value)
                setenv(variable.c_str(), value->c_str(), 1);
            else
                unsetenv(variable.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};
