// Any bytes read into the line list, written out and read back give the same lines
// and the same line-break convention, and every line ends in a NUL byte.

#include "textbuffer/TLineList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    TLineList First;
    TMemoryStream Input;
    Input.WriteBuffer(Data, Size);
    First.LoadFromStream(Input);
    for (int I = 0; I < First.GetCount(); ++I)
        if (First.Get(I).data()[First.Get(I).size()] != '\0')
            std::abort();

    TMemoryStream Saved;
    First.SaveToStream(Saved);
    TLineList Second;
    Second.LoadFromStream(Saved);

    if (Second.GetCount() != First.GetCount())
        std::abort();
    for (int I = 0; I < First.GetCount(); ++I)
        if (First.Get(I) != Second.Get(I))
            std::abort();
    // A list with no lines writes nothing, and nothing reads as the default convention.
    if (First.GetCount() > 0 && Second.GetFileFormat() != First.GetFileFormat())
        std::abort();
    return 0;
}
