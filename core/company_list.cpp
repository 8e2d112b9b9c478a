/*
 * Merges the company model file and the edition's own list into the names offered to the user,
 * file entries first, without removing duplicates.
 */
#include "core/company_list.h"

#include "core/context.h"
#include "core/editions.h"
#include "core/general.h"
#include "core/msgbox_routines.h"
#include "core/startup.h"
#include "core/zorvvar.h"

std::vector<std::string> LoadCompanyPrinterList(Context& ctx) {
    return LoadTextFileLines(ctx, ctx.FilesDir + ctx.CompanyPrinterListFile);
}

void FillPrinterModelList(Context& ctx, std::vector<std::string>& list) {
    // Without a ZorvVar or its Oem the mode stays 0, so only the file is read.
    const TOemClass* oem = ctx.ZorvVar ? ctx.ZorvVar->Oem.get() : nullptr;
    const int mode = oem ? oem->ModelListMode : 0;
    std::vector<std::string> collected;
    if (mode != 1) {
        std::vector<std::string> fromFile = LoadCompanyPrinterList(ctx);
        collected.insert(collected.end(), fromFile.begin(), fromFile.end());
    }
    if ((mode == 1 || mode == 2) && oem) collected.insert(collected.end(), oem->ModelList.begin(), oem->ModelList.end());
    // The old content of list is replaced, not extended, even when nothing was collected.
    list = std::move(collected);
    if (IsDeveloperMode(ctx)) {
        std::string text = "Test_PrtList____x:";
        for (const auto& name : list) text += "," + name;
        ShowInfoBox(ctx, text);
    }
}
