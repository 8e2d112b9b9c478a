#pragma once
// The printer's object stores, as the transfer windows see them: fonts, pictures ("bitmaps"),
// templates ("labels") and auto-templates ("autoform") lie in one of two stores, RAM or flash,
// and every name the printer lists carries its store as a prefix ("R_" RAM, "E_" flash).
//
//   list       getval <kind>                 "R_a.ttf,E_b.ttf" (a text ending in "," has an empty
//                                            last entry; an empty reply is an empty list)
//   free space getval "use_capacity_ram" / "remain_capacity_ram"   (RAM)
//              getval "use_capacity" / "remain_capacity"           (flash)
//   delete     do "delete" <kind> "<prefix><name>", answered "OK" (or not at all)
//   download   do "download" <kind> "<prefix><name>", then the download blocks (comm/download_block)
//
// Kinds are passed with their double quotes (PCmdObj_fonts ...). A listed name is kept as the
// printer's bytes and goes back in every command naming it as those bytes (it is shown decoded in
// the ANSI code page). A name goes into a command only when IsSafeCommandName passes its bytes; a
// listed name that does not is kept, marked unsafe, and never sent back. Every exchange here runs
// on the open port of the dispatcher (Context::CmdFamily).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comm/transfer_engine.h"
#include "comm/whole_answer.h"

struct Context;

enum class ObjectStore { Ram, Flash };

inline constexpr char RamStorePrefix[] = "R_";
inline constexpr char FlashStorePrefix[] = "E_";
// "R_" or "E_".
std::string StorePrefix(ObjectStore store);
// The store chooser of the windows: entry 0 is RAM, every other entry flash.
ObjectStore StoreOfChooserIndex(int index);

// One entry of a printer's list.
struct StoredObjectEntry {
    ObjectStore Store = ObjectStore::Flash;  // RAM for "R_", flash for "E_"
    std::string Name;                        // the entry's bytes from the third on; the whole entry
                                             // when it has no store prefix
    bool HasStore = true;                    // the entry began with "R_" or "E_"
    // The name the commands use: the store's prefix and the name (an entry without its store: the
    // entry as listed, for messages only).
    std::string Target() const { return HasStore ? StorePrefix(Store) + Name : Name; }
    // Whether Target() may travel in a command: the entry has its store and IsSafeCommandName
    // passes. An entry without its store names nothing the printer would take and is never sent.
    bool Safe() const;
};

// The entries of a list reply (its bytes), split at commas (the text after the last comma is one more
// entry); an empty reply gives no entry. An entry that does not begin with "R_" or "E_" (an empty
// one too) is kept whole, HasStore false.
std::vector<StoredObjectEntry> ParseStoredObjectList(const std::string& reply);
// The end of a list answer: its end byte (00); an answer without it ends with its line (CR or LF as
// its last byte, nothing more coming within the idle bound, comm/whole_answer.h).
AnswerEnd StoredObjectListingEnd();
// The list's text in a whole answer: its bytes before the end byte, less a line's end after them.
std::string StoredObjectListingText(std::span<const uint8_t> listing);
// Drops what is pending, sends getval <kind> and reads the list whole (StoredObjectListingEnd)
// within ListingBounds of Timing.GetValPauseMs and WholeAnswerMaxBytes (comm/listing_answer.h),
// however it is cut; its text (StoredObjectListingText). nullopt when no whole list came (nothing,
// or a list without its end), which is never an empty store; an empty list is answered with its
// end byte alone.
std::optional<std::string> ReadStoredObjectListing(Context& ctx, const std::string& kind);
// The same list's entries.
std::optional<std::vector<StoredObjectEntry>> ReadStoredObjects(Context& ctx, const std::string& kind);

// The used and remaining bytes of one store, as the printer wrote them.
struct StoreSpace {
    std::string Used, Remaining;
    long long RemainingBytes = 0;
};
// Asks the two capacity values of the store (used first). False, space unchanged, when either
// reply is empty or the remaining value is no whole number or is negative.
bool ReadStoreSpace(Context& ctx, ObjectStore store, StoreSpace& space);

// Sends do "delete" <kind> "<target>" (SendDoObjectCmd) and polls for the answer: up to
// DeletePollTries times a pause (Timing.DeletePollPauseMs, ended by a reply that begins) and a
// collect (CollectVal: GetVal without a name that reads only a reply begun within its pause),
// ending at the first reply "OK". True when "OK" came. A printer that never answers costs
// DeletePollTries x (DeletePollPauseMs + Timing.GetValPauseMs), no read deadline. A target that
// IsSafeCommandName refuses: false and nothing is sent.
inline constexpr int DeletePollTries = 11;
bool DeleteStoredObject(Context& ctx, const std::string& kind, const std::string& target);

// The waits of one sender's answers.
struct ObjectDownloadWaits {
    int AckWaitMs = 0;
    int AckRetryPauseMs = 0;
    int AckTries = 1;
};

// The download of an image by the object request: do "download" <kind> "<prefix><name>" and its
// "OK" (ObjectDownloadStart), then 1024-byte download blocks with 0x00 fill through io, each
// answer within the waits, and the real pause Timing.DownloadEndPauseMs before the end (the end
// actions are the window's, once the outcome is in). The job keeps a reference to the context.
TransferJob ObjectDownloadJob(Context& ctx, TransferIo io, const std::string& kind, const std::string& storePrefix,
                              const std::string& fileName, std::vector<uint8_t> image, ObjectDownloadWaits waits);

// The font list window's download of a font into the store: through the dispatcher, each answer
// waited for Timing.DownloadAckWaitMs and read in DownloadAckTries tries; for the models of
// FontListQuickAckModels on a network port ("NET" in CurPortString) no wait and two tries
// without a pause.
inline constexpr char FontListQuickAckModels[] = ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,";
ObjectDownloadWaits FontListDownloadWaits(const Context& ctx);
TransferJob FontListDownloadJob(Context& ctx, std::vector<uint8_t> image, const std::string& storePrefix,
                                const std::string& fileName);
