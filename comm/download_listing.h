#pragma once
// A download the printer does not answer is judged by the printer's listing of its store: the
// listing read after it must show the new item, and an entry that the listing read before the
// download already held (the same name, at the same size where the listing gives sizes) shows
// nothing of it, since the printer lists that entry whether or not it took the download. Without
// a listing from before the download, no entry afterwards can tell.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/general.h"

struct Context;

// An entry of a listing: the name as the printer's bytes, and the size where the listing gives one.
struct ListedItem {
    std::string name;
    std::optional<uint64_t> bytes;
};
// A listing as it was read; nullopt when the printer sent none (nothing came is never an empty
// store).
using ItemListing = std::optional<std::vector<ListedItem>>;

enum class DownloadListed {
    New,              // listed afterwards as an entry the listing before did not hold
    NotListed,        // no entry of the name afterwards
    NotNew,           // listed afterwards, but at another size than the new item's
    ListedBefore,     // listed afterwards as the listing before the download held it already
    NoListingBefore,  // listed afterwards, with no listing from before the download to tell
};

// The verdict on the item stored under name (the printer's bytes; ignoreCase: a listed name that
// differs in ASCII case only is this one) of size bytes (nullopt: not known): an entry afterwards
// of its name, at its size where both are given, that the listing before held at no size it
// could be (the same, or one not given).
inline DownloadListed JudgeDownloadListing(const std::vector<ListedItem>& after, const ItemListing& before,
                                           const std::string& name, std::optional<uint64_t> bytes, bool ignoreCase) {
    auto named = [&](const ListedItem& e) { return ignoreCase ? SameTextNoCase(e.name, name) : e.name == name; };
    // Two entries of the name that may be one and the same: no size tells them apart.
    auto same = [](const ListedItem& a, const ListedItem& b) { return !a.bytes || !b.bytes || *a.bytes == *b.bytes; };
    std::vector<ListedItem> candidates;
    bool listed = false;
    for (const ListedItem& e : after) {
        if (!named(e)) continue;
        listed = true;
        if (!bytes || !e.bytes || *e.bytes == *bytes) candidates.push_back(e);
    }
    if (!listed) return DownloadListed::NotListed;
    if (candidates.empty()) return DownloadListed::NotNew;
    if (!before) return DownloadListed::NoListingBefore;
    for (const ListedItem& c : candidates)
        if (std::none_of(before->begin(), before->end(), [&](const ListedItem& b) { return named(b) && same(b, c); }))
            return DownloadListed::New;
    return DownloadListed::ListedBefore;
}

// What a download window tells of a download that the listings judge (JudgeDownloadListing): ""
// when the listing read after it (after; nullopt: the printer sent none) shows the item as new;
// otherwise the message that the download could not be confirmed and why (no listing after it, not
// listed, listed at another size, listed only as before, no listing before it to tell), naming the
// item in the ANSI code page.
std::string UnconfirmedDownloadText(Context& ctx, const ItemListing& after, const ItemListing& before,
                                    const std::string& name, std::optional<uint64_t> bytes, bool ignoreCase);
