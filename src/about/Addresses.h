#pragma once

// Every address the program opens, in one place. Reserved example domains stand in until the
// real ones exist.
namespace lupix::about {

inline constexpr const char* kProductPage = "https://lupix.example.org/";
inline constexpr const char* kQualityPage = "https://lupix.example.org/quality";
inline constexpr const char* kMakerWebAddress = "https://www.example.com/";
inline constexpr const char* kMakerMail = "mailto: lupix@example.com";
inline constexpr const char* kSecondWebAddress = "https://www.example.net/";

} // namespace lupix::about
