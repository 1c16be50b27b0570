// InfoUtils: the protected store. Named groups of entries, each kept as one property-list file
// "VarneshInfo<group>.plist" in the writable directory and guarded by an integrity token in the
// settings store under "VarneshInfo<group>": MD5 over the file's bytes followed by the device
// identifier, 32 lower-case hex digits. A group whose file does not match its token reads as
// empty. Groups are loaded and checked once per process and cached.
//
// A write survives being killed at any moment: the new token is flushed to the settings store
// (with the token of the file it replaces kept under "VarneshInfo<group>.previous") before the
// new file is renamed into place, and loading accepts the file matching either token. After a
// restart a group therefore reads as it was just before or just after the interrupted write.
// Once the new file is in place the previous token is dropped and flushed at once, so the
// replaced file is never accepted again.
//
// A group file that fails its check (no token, another token, or bytes the property-list
// reader refuses: damaged, too large, too deep, not XML) reads as empty, but it is never lost:
// the first write of that group first keeps it aside as
// "VarneshInfo<group>.plist.rejected-YYYYMMDD-HHMMSS" (UTC; see platform/base/KeepAside.h),
// and fails without touching anything when it cannot.
//
// One logical change is one write: setValuesForKeys and setStringsForKeys store several
// entries of a group with a single rewrite of its file, so a crash leaves all of them or none.
//
// Writes happen on the store's writer thread (OrderedWriter), in the order they are asked for;
// the cache on the main thread holds the new entries at once. The setters wait for their write
// and return its result. setValueForKeyLater hands a copy of the group's new content over and
// returns at once; when a newer change of the group comes before that write has started, with no
// write of another group asked for in between, only the newer content (which holds both changes)
// is written. Writes are never reordered: a crash leaves each group as after its last completed
// write, never a part of one, and the groups together as after some prefix of the writes. flush() waits for every write handed over; it is
// called before the program goes to the background, before it ends (destroyInstance) and by
// anything that reads the files themselves. The device identifier of the token is read once,
// on the main thread.
//
// Only one program may write a writable directory at a time (plat::InstanceLock): a second
// one would write back a stale cache and stale tokens. Called from the main thread only; the
// write observer is called on the writer thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Classes/data/OrderedWriter.h"
#include "platform/base/Value.h"

class InfoUtils {
public:
    struct Info {
        std::string path;      // full path of the group file
        std::string tokenKey;  // "VarneshInfo" + group name
        plat::ValueMap values; // the group's entries
        // The file on disk failed its check and is not kept aside yet: the next write keeps
        // it before replacing it. Set when the group is loaded, then read and changed only by
        // the writes on the writer thread.
        bool keepBeforeWrite = false;
        // Changes of the group handed to the writer so far (main thread), and the newest of
        // them that is on disk (set by the writer thread after a completed write; a write
        // carries every change before it, so a later one makes up for a failed one).
        std::uint64_t changes = 0;
        std::shared_ptr<std::atomic<std::uint64_t>> written = std::make_shared<std::atomic<std::uint64_t>>(0);
    };

    // The moments of a write, in order, for tests that interrupt a write at each of them.
    enum class WriteStep {
        Started,          // the writer takes the write up; nothing of it is on disk yet
        TokensStored,     // new and previous token flushed to the settings store (a file
                          // that failed its check is kept aside before this step)
        FileOpened,       // temporary group file created
        FileHalfWritten,  // half of its bytes written
        FileWritten,      // all bytes written
        FileSynced,       // temporary file flushed to disk
        FileRenamed,      // the new group file is in place: the write is complete
    };
    using WriteObserver = std::function<void(WriteStep)>;

    static InfoUtils* getInstance();
    // Waits for the writes handed over, then drops the singleton and its cache; the next
    // getInstance() loads every group again.
    static void destroyInstance();

    // A copy of the entry; null when absent.
    plat::Value valueForKey(const std::string& group, const std::string& key);
    // Stores the value (null removes the entry) and rewrites the group file; true when the
    // file was written. On false the entry stays changed in memory for this run.
    bool setValueForKey(const std::string& group, const std::string& key, const plat::Value& value);
    // The same, taking the value over instead of copying it (a long saved-games list).
    bool setValueForKey(const std::string& group, const std::string& key, plat::Value&& value);
    // Decrypted text of the entry; empty when absent, null, empty or undecodable.
    std::string stringForKey(const std::string& group, const std::string& key);
    // Encrypts the text and stores it with setValueForKey.
    bool setStringForKey(const std::string& group, const std::string& key, const std::string& text);
    // Several entries of one group as one change: every entry is set (null removes it) and the
    // group file is rewritten once; true when it was written. An empty list writes nothing and
    // returns true. On false the entries stay changed in memory for this run, as above.
    bool setValuesForKeys(const std::string& group, const plat::ValueMap& entries);
    // The same for texts, each encrypted as setStringForKey does.
    bool setStringsForKeys(const std::string& group,
                           const std::vector<std::pair<std::string, std::string>>& texts);
    // Stores the value (null removes the entry) in memory and hands the group's rewrite to the
    // writer without waiting: for a change whose loss in a crash costs little (the snapshot of a
    // game under way). A failed write leaves the entry changed in memory, as above; the next
    // write of the group carries it.
    void setValueForKeyLater(const std::string& group, const std::string& key, plat::Value&& value);
    // Several entries of one group as one change (as setValuesForKeys), handed over without
    // waiting (as setValueForKeyLater).
    void setValuesForKeysLater(const std::string& group, plat::ValueMap&& entries);
    // The number of the group's newest change (0 before any); isWritten tells whether the
    // change of that number is on disk. For callers that hand a change over and must know
    // later that it arrived, without waiting for it.
    std::uint64_t lastChange(const std::string& group) { return getInfo(group).changes; }
    bool isWritten(const std::string& group, std::uint64_t change) { return *getInfo(group).written >= change; }
    // Tells one instance of the store from the next (after destroyInstance): 1, 2, ...
    std::uint64_t serial() const { return serial_; }
    // Waits until every write handed over is on disk (or has failed).
    void flush();
    // Writes handed over and not taken up yet (a newer write of a group replaces its waiting one).
    std::size_t waitingWrites() const { return writer_.waiting(); }

    // The group, loaded and checked on first use.
    Info& getInfo(const std::string& group);
    // The integrity token of a file as it lies on disk once the writes handed over are done.
    static std::string getInfoToken(const std::string& path);
    // The token of the given file bytes.
    static std::string tokenOfBytes(const std::string& bytes);
    static std::string tokenOfBytes(const std::string& bytes, const std::string& deviceId);
    // Name of the settings entry holding the token of the file a running write replaces.
    static std::string previousTokenKey(const std::string& tokenKey) { return tokenKey + ".previous"; }

    // How a group file's bytes compare with the tokens in the settings store.
    enum class FileCheck {
        Valid,            // they match the group's token
        ValidPrevious,    // they match the token of a write that was interrupted before its
                          // file was renamed into place: the file is the current state
        Mismatch,         // no token, or a different one: the group reads as empty
    };
    static FileCheck checkGroupBytes(const std::string& tokenKey, const std::string& bytes);

    // Observes the writes from now on; waits for the writes handed over before (they are not
    // observed). Called on the writer thread.
    void setWriteObserver(WriteObserver observer);

private:
    InfoUtils() = default;
    // Rewrites the group on the writer thread and waits for it; its result.
    bool runWrite(Info& info);
    // The job that rewrites the group with (a copy of) the entries as they are now.
    OrderedWriter::Job writeJob(Info& info);
    // Runs on the writer thread.
    bool writeGroup(Info& info, const plat::ValueMap& values, const std::string& deviceId);
    void notify(WriteStep step) const {
        if (observer_) observer_(step);
    }
    const std::string& deviceId();

    std::unordered_map<std::string, Info> infos_;  // its elements stay where they are
    WriteObserver observer_;
    std::string deviceId_;
    bool deviceIdRead_ = false;
    std::uint64_t serial_ = 0;
    // Last member: destroyed first, so its worker is done before the cache goes.
    OrderedWriter writer_;
};
