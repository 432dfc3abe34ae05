// An animation and a message, for a wait whose length is not known.
#pragma once

#include <memory>

#include "common/ui/KmxModalForm.h"

// The shell's clips. Newer versions of Windows lack them, and the window then shows its message alone.
enum class TCommonAVI {
    None,
    FindFolder,
    FindFile,
    FindComputer,
    CopyFiles,
    CopyOneFile,
    RecycleFile,
    EmptyRecycle,
    EraseFile,
};

class TKmxWaitForm : public TKmxModalForm {
public:
    // An empty caption hides the button. A click also ends a modal loop with IDCANCEL.
    explicit TKmxWaitForm(TCommonAVI clip, std::string_view buttonCaption = {}, TNotifyEvent onButtonClick = {});

    static std::unique_ptr<TKmxWaitForm> CreateAndShow(TCommonAVI clip, std::string_view buttonCaption = {},
                                                       TNotifyEvent onButtonClick = {});
};
