/*
 * Creates and frees the one TConstVar that the context owns and shares.
 */
#include "core/constvar.h"

#include <memory>

#include "core/context.h"

void CreateConstVar(Context& ctx) {
    if (!ctx.ConstVar) ctx.ConstVar = std::make_unique<TConstVar>();
}

void FreeConstVar(Context& ctx) {
    std::unique_ptr<TConstVar> old = std::move(ctx.ConstVar);
    old.reset();
}
