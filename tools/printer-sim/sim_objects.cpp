// The simulated printer's object stores: the lists of stored objects by kind ("fonts", "bitmaps",
// "labels", "autoform"), the used and remaining capacity of the RAM and flash stores, and the
// delete request. An object's item name carries its store: "R_..." lies in RAM, anything else in
// flash (the downloads name their targets "R_<file>" or "E_<file>").
#include <algorithm>

#include "tools/printer-sim/sim_internal.h"

namespace printer_sim::detail {
namespace {

// The kinds whose objects fill the two stores (the DC2 F font lies elsewhere).
constexpr const char* kStoreKinds[] = {"fonts", "bitmaps", "labels", "autoform"};

bool IsStoreKind(const std::string& kind) {
    return std::any_of(std::begin(kStoreKinds), std::end(kStoreKinds), [&](const char* k) { return kind == k; });
}

bool InRam(const std::string& item) { return item.rfind("R_", 0) == 0; }

uint64_t UsedBytes(const SimState& st, bool ram) {
    uint64_t used = 0;
    for (const char* kind : kStoreKinds) {
        auto it = st.objects.find(kind);
        if (it == st.objects.end()) continue;
        for (const auto& [item, data] : it->second)
            if (InRam(item) == ram) used += data.size();
    }
    return used;
}

Bytes TextReply(const std::string& text) {
    Bytes r = TextBytes(text);
    r.push_back(0);
    return r;
}

}  // namespace

std::optional<Bytes> AnswerObjectValue(const SimState& st, const std::string& name) {
    if (IsStoreKind(name)) {
        std::string list;
        auto it = st.objects.find(name);
        if (it != st.objects.end())
            for (const auto& [item, data] : it->second) list += (list.empty() ? "" : ",") + item;
        Bytes answer = TextBytes(list);
        const Bytes& end = st.listingForms.objectListEnd;
        answer.insert(answer.end(), end.begin(), end.end());
        return answer;
    }
    const bool ram = name == "use_capacity_ram" || name == "remain_capacity_ram";
    const bool flash = name == "use_capacity" || name == "remain_capacity";
    if (!ram && !flash) return std::nullopt;
    const uint64_t used = UsedBytes(st, ram);
    const uint64_t capacity = ram ? st.ramCapacity : st.flashCapacity;
    const bool remain = name.rfind("remain_", 0) == 0;
    return TextReply(std::to_string(remain ? (capacity > used ? capacity - used : 0) : used));
}

Bytes AnswerDelete(SimState& st, LogEntry& e) {
    auto it = st.objects.find(e.object);
    if (it == st.objects.end() || it->second.erase(e.item) == 0) e.note = "no such object";
    auto r = st.doReplies.find(e.name);
    return r == st.doReplies.end() ? TextBytes("OK") : r->second;
}

}  // namespace printer_sim::detail
