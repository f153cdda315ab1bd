#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lupix::about {

// The roles of the rolling credits, in the order they roll.
inline constexpr std::array<std::string_view, 143> kCreditsRoles {
    "Requirement Engineering",
    "Quality Engineering",
    "Testing",
    "Release Engineering",
    "Localization",
    "Installation",
    "Advanced Technology",
    "Product Maintenance",
    "Quality Management",
    "Release Management",
    "Administration",
    "Legal Care",
    "Beta Coordination",
    "Marketing",
    "Advertising",
    "Public Relations",
    "Sales",
    "Trade",
    "User Interface",
    "Visual Design",
    "Graphics",
    "Multimedia",
    "Resources",
    "System Development",
    "Application Development",
    "Library Development",
    "Server Development",
    "Font Engineering",
    "Developer Technologies",
    "Developer Support",
    "Technical Support",
    "Customer Support",
    "Teaching Material",
    "Packaging and Manufacturing",
    "Documentation",
    "Specifications",
    "Configuration Management",
    "Project Management",
    "Online Help",
    "Licensing Issues",
    "Archiving",
    "Version Management",
    "Backend Architecture",
    "Frontend Architecture",
    "Customer Service",
    "Accounting",
    "Calculation",
    "Controlling",
    "Procurement",
    "Customer Contact",
    "License Management",
    "Education and Training",
    "Internet Webmaster",
    "Employee's Care",
    "Business Management",
    "Merchantising",
    "Validation",
    "Verification",
    "Human Resources",
    "Tool Development",
    "Tool Management",
    "Prototypes",
    "Environment",
    "Infrastructure",
    "Community",
    "Knowledge Base",
    "Scripting",
    "Batches",
    "Core Technology",
    "Interface Design",
    "Project Coordination",
    "Factotum",
    "System Analyst",
    "Consulting",
    "Project Responsible",
    ".NETworking",
    "Security",
    "Supplier Management",
    "Database Development",
    "Database Administration",
    "Code Review",
    "Auditing",
    "Test Environments",
    "Certification",
    "Information Management",
    "Compilations and Builds",
    "Source Management",
    "Components",
    "Binaries",
    "Technical Reference",
    "Internationalization",
    "Native Language Support",
    "Multi-monitoring",
    "Software Patterns",
    "Best Practice",
    "Unit Tests",
    "Debugging",
    "Deployment",
    "Roaming Issues",
    "Messaging and Collaboration",
    "eMail Contact",
    "Real-time Features",
    "Performance Optimization",
    "Repository Responsible",
    "Assemblance",
    "Secretariat",
    "Mitigation Management",
    "Communication Management",
    "Protocols",
    "Cryptography",
    "Rights Management",
    "Content Management",
    "Scheduling",
    "Concept Management",
    "Diagnostics and Fixing",
    "Memory Optimization",
    "Chief Executive Officer",
    "Protection",
    "Data Access",
    "Consistency Check",
    "Setups",
    "Policies",
    "File System Interface",
    "Graphic Devices",
    "Ergonomy and Accessibility",
    "Services and Drivers",
    "Framework",
    "Shell and Console Programming",
    "Compatibility",
    "Style Guides",
    "Coding Guidelines",
    "OS Migration",
    "Error Handling",
    "Upgrading",
    "Service Packs",
    "Patches",
    "Processes and Threads",
    "I/O Monitoring",
    "Customization",
    "Interoperability",
    "Registrations Processing",
    "Presentations",
    "Newsletter",
};

// The name shown under every role.
inline constexpr std::string_view kCreditsAuthor = "Robin Lupi";

// Height of one role's entry in the credits picture, and its width.
inline constexpr int kCreditsLineHeight = 30;
inline constexpr int kCreditsWidth = 195;
inline constexpr int kCreditsHeight = kCreditsLineHeight * static_cast<int>(kCreditsRoles.size());
// Rows of the picture copied into the credits box per step.
inline constexpr int kCreditsVisibleRows = 120;

// How far the credits have rolled: shared by every about window of the run, so that a window
// opened later goes on where an earlier one stopped.
extern std::int32_t CreditsOffset;

// One step of the roll: the offset falls by one, and from 0 it wraps to kCreditsHeight, so
// a full cycle is kCreditsHeight + 1 steps. Returns the new offset.
std::int32_t StepCredits();

// Where the two copies of a step come from and go to: the first shows the picture from row
// kCreditsHeight - offset at the top of the box, the second the picture's start `offset` rows
// further down, so that the end of the list runs straight into its beginning.
struct CreditsCopy {
    int sourceTop;
    int destinationTop; // from the top of the box
};
struct CreditsFrame {
    CreditsCopy end, start;
};
CreditsFrame CreditsFrameAt(std::int32_t offset);

} // namespace lupix::about
