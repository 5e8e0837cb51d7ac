#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "commands/active_group_follower.h"

class CMainDialog;
class FrontWindowWatch;
class SessionChoice;

// Groups following the window in front, in the desktop program: the session's watch reports on
// its own thread, the decision is made on the user-interface thread and the Active Group
// selector shows the group it makes active.
class FrontWindowGroups : public QObject {
  public:
    // Starts following, as the session allows.
    FrontWindowGroups(CMainDialog& dialog, const SessionChoice& choice);
    ~FrontWindowGroups() override;

    // The group to keep as the active one at exit.
    int GroupToKeep() const { return follower_.GroupToKeep(); }
    // Why the window in front is not followed; empty when it is.
    const std::string& Problem() const { return problem_; }

  private:
    CMainDialog& dialog_;
    ActiveGroupFollower follower_;
    std::string problem_;
    std::unique_ptr<FrontWindowWatch> watch_;  // ends first: no report comes after
};
