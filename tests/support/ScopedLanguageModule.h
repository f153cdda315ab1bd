#pragma once

#include "localisation/LangSupport.h"

// Installs a language module for as long as it lives and puts the previous one back, also when
// a test fails half-way.
class ScopedLanguageModule {
public:
    explicit ScopedLanguageModule(const lupix::StringTable* table)
        : previous_(lupix::LanguageModule)
    {
        lupix::LanguageModule = table;
    }
    ~ScopedLanguageModule() { lupix::LanguageModule = previous_; }
    ScopedLanguageModule(const ScopedLanguageModule&) = delete;
    ScopedLanguageModule& operator=(const ScopedLanguageModule&) = delete;

private:
    const lupix::StringTable* previous_;
};
