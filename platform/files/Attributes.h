// What a file's attributes say before it is opened.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The attributes by which Windows marks a placeholder of a file kept online
// (a cloud sync client's), with the system's values.
constexpr std::uint32_t kAttributeOffline = 0x00001000;             // FILE_ATTRIBUTE_OFFLINE
constexpr std::uint32_t kAttributeRecallOnOpen = 0x00040000;        // FILE_ATTRIBUTE_RECALL_ON_OPEN
constexpr std::uint32_t kAttributeRecallOnDataAccess = 0x00400000;  // FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
constexpr std::uint32_t kOnlineOnlyAttributes =
    kAttributeOffline | kAttributeRecallOnOpen | kAttributeRecallOnDataAccess;

// True for a placeholder, which opening or reading would download. Reading
// the attributes recalls nothing. Only Windows has them: elsewhere the file
// is never online only, unless the test seam below says so.
bool IsOnlineOnly(const char* path);

// Test seam: attributes the hook gives a path are added to those the system
// reports (none outside Windows), so a test can make a file a placeholder,
// which no test machine's file system can. Not set in the program.
using AttributesHook = std::function<std::uint32_t(const char* path)>;
void SetAttributesHook(AttributesHook hook);
std::uint32_t HookedAttributes(const char* path);  // for the backends

}  // namespace platform
