#pragma once
// The player's files are the player's: the folders the game makes for them are 0700 and the
// files 0600, whatever the umask, so no other local user reads a name, an age or a log.
// Folders that exist already are left as they are (--data-dir may name any folder); the game's
// own files that exist already lose what group and others may do with them.
#include <string>
#include <system_error>

namespace tarvelo {

// Creates `dir` and each missing folder above it, each 0700. True when `dir` is a folder then.
bool MakePrivateFolders(const std::string& dir, std::error_code& ec);

// open(2) of one of the game's files: one it creates is 0600 exactly; one that was there
// keeps its owner's rights and loses the group's and others'. -1 with errno as open sets it.
int OpenPrivate(const std::string& path, int flags);

// An existing file of the game's loses the group's and others' rights (when it is ours to
// change); a missing one is left missing.
void KeepPrivate(const std::string& path);

}  // namespace tarvelo
