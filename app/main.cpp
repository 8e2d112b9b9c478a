#include <string>
#include <vector>

#include "core/context.h"
#include "ui/common/zorv_application.h"

int main(int argc, char** argv) {
    ZorvApplication app(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    Context ctx;
    ctx.Env = MakeSystemEnvironment(args);
    return 0;
}
