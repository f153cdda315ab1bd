#pragma once

#include "localisation/LangSupport.h"

// Installs a language module for as long as it lives and puts the previous one back, also when
// a test fails half-way.
class ScopedLanguageModule {
public:
    explicit ScopedLanguageModule(const lupix::localisation::StringTable* table)
        : previous_(lupix::localisation::LanguageModule)
    {
        lupix::localisation::LanguageModule = table;
    }
    ~ScopedLanguageModule() { lupix::localisation::LanguageModule = previous_; }
    ScopedLanguageModule(const ScopedLanguageModule&) = delete;
    ScopedLanguageModule& operator=(const ScopedLanguageModule&) = delete;

private:
    const lupix::localisation::StringTable* previous_;
};
