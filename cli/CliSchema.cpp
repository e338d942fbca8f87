/*
 * Resolves the schema path, loads the schema and reports failure as a printed line and false. The
 * argument-taking variant removes its option first, then checks what remains.
 */
#include "cli/CliSchema.h"

#include "platform/PrintableText.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool LoadCliSchema(const char *Command, std::string Path, TSchema &Schema)
{
    try
    {
        if (Path.empty())
        {
            Path = TSchema::PathBesideExecutable();
            std::error_code Error;
            // Thrown inside the try block so that a missing default file is reported exactly like
            // a schema that fails to load.
            if (Path.empty() || !std::filesystem::is_regular_file(Path, Error))
                throw ESchema(std::string("schema ") + TSchema::FileName + " not found beside the executable" +
                              (Path.empty() ? "" : " (" + Path + ")"));
        }
        Schema.LoadFromFile(Path);
    }
    catch (const ESchema &Error)
    {
        std::fprintf(stderr, "tesvor-cli %s: %s\n", Command, PrintableText(Error.what()).c_str());
        return false;
    }
    return true;
}

bool TakeCliSchemaAndPaths(const char *Command, TCliArgs &Arguments, TSchema &Schema)
{
    std::string SchemaPath;
    TakeOption(Arguments, "--schema", SchemaPath);
    if (Arguments.empty())
        throw TUsageError("no PATH given");
    // Comparing the size with itself leaves only the unknown-option check active.
    ExpectPositional(Arguments, Arguments.size());
    return LoadCliSchema(Command, SchemaPath, Schema);
}
