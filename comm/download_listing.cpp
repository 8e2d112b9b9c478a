/*
 * Turns the verdict of JudgeDownloadListing into the message for the user, with an empty string
 * meaning that the download is confirmed.
 */
#include "comm/download_listing.h"

#include "core/codec.h"
#include "core/context.h"
#include "core/language.h"

std::string UnconfirmedDownloadText(Context& ctx, const ItemListing& after, const ItemListing& before,
                                    const std::string& name, std::optional<uint64_t> bytes, bool ignoreCase) {
    // Must stay ahead of the switch, which dereferences after.
    if (!after) return LangText(ctx, "FormDLF_GraphicNoListing");
    const char* key = nullptr;
    // Each case returns or sets key; a new DownloadListed value needs a case here, or key would
    // still be null at LangText.
    switch (JudgeDownloadListing(*after, before, name, bytes, ignoreCase)) {
        case DownloadListed::New:
            return {};
        case DownloadListed::NotListed:
            key = LangKey("FormDLF_GraphicNotListed", "{0}");
            break;
        case DownloadListed::NotNew:
            key = LangKey("FormDLF_GraphicNotNew", "{0}");
            break;
        case DownloadListed::ListedBefore:
            key = LangKey("FormDLF_GraphicListedBefore", "{0}");
            break;
        case DownloadListed::NoListingBefore:
            key = LangKey("FormDLF_GraphicNoListingBefore", "{0}");
            break;
    }
    // One replacement only, so a "{0}" inside the item's own name stays as it is.
    return ReplaceTextFirst(LangText(ctx, key), "{0}", DecodeText(name, ctx.AnsiCodePage));
}
