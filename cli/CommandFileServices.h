#pragma once

#include "fileservices/ForwardingFileServices.h"

#include <memory>
#include <string>

// The command's file services: the system's, reading a pipe or a device to
// its end, as a script feeds the command through one, and taking "-" as a
// playlist or a log for standard input.
class CommandFileServices final : public ForwardingFileServices {
public:
    CommandFileServices();

    bool IsExistingNonFolder(const std::string& path) override;
    std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero) override;

private:
    // Takes the services it owns, made before the base that forwards to them.
    explicit CommandFileServices(std::unique_ptr<FileServices> system);

    const std::unique_ptr<FileServices> System;
};
