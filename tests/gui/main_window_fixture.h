#pragma once

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/main_dialog.h"
#include "keys/key_library.h"
#include "support/recording_host.h"
#include "support/scripted_source.h"
#include "support/temp_folder.h"

// Hot-keys that are granted or refused as the test says, pressed by the test.
class FakeHotKeys : public HotKeyRegistrar {
  public:
    bool Register(int id, std::function<void()> pressed) override {
        registered.push_back(id);
        if (whenRegistering)
            whenRegistering();
        if (!grant)
            return false;
        callbacks[id] = std::move(pressed);
        return true;
    }
    std::string Text(int id) const override {
        return id == HOTKEY_NEXT_GROUP ? "Ctrl+Alt+F9" : "Ctrl+Alt+F10";
    }
    void Stop() override {
        stopped = true;
        callbacks.clear();
    }

    bool grant = true;
    bool stopped = false;
    std::function<void()> whenRegistering;
    std::vector<int> registered;
    std::map<int, std::function<void()>> callbacks;
};

// Opens a scripted receiver and notes what start-up had done by then.
class FakeReceivers : public ReceiverOpener {
  public:
    std::unique_ptr<EdgeSource> OpenPort(const std::string& portName,
                                         std::uint32_t commMask) override {
        openedPort = portName;
        openedMask = commMask;
        keysWhenOpened = g_nKeyCount;
        if (whenOpening)
            whenOpening();
        if (!opens)
            return nullptr;
        auto opened = std::make_unique<ScriptedSource>();
        source = opened.get();
        return opened;
    }
    std::string LastFailure() const override { return opens ? "" : failure; }
    std::vector<ReceiverDevice> ListReceivers() const override { return devices; }

    bool opens = true;
    std::string failure;                  // why an open that fails failed
    std::vector<ReceiverDevice> devices;  // the receivers this machine has
    std::function<void()> whenOpening;
    ScriptedSource* source = nullptr;  // the receiver opened last, owned by capture
    std::string openedPort;
    std::uint32_t openedMask = 0;
    int keysWhenOpened = -1;
};

// A fresh installation folder as the working directory, recording hosts and the main window.
class MainWindowFixture {
  public:
    MainWindowFixture() : previousFolder_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder.Path());
        Host host = GetHost();
        host.receivers = &receivers;
        SetHost(host);
    }
    ~MainWindowFixture() {
        dialog.reset();
        QCoreApplication::processEvents();
        std::filesystem::current_path(previousFolder_);
    }

    CMainDialog& Start() {
        dialog = std::make_unique<CMainDialog>(&hotKeys);
        dialog->OnInitDialog();
        return *dialog;
    }

    std::string File(const std::string& name) const { return (folder.Path() / name).string(); }

    TempFolder folder;
    HostFixture hosts;
    FakeReceivers receivers;
    FakeHotKeys hotKeys;
    std::unique_ptr<CMainDialog> dialog;

  private:
    std::filesystem::path previousFolder_;
};
