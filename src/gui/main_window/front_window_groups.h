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

    // The groups' windows changed (the data files were taken in): the window in front is
    // looked at again with them.
    void GroupWindowsChanged();
    // Why the window in front is not followed; empty when it is.
    const std::string& Problem() const { return problem_; }

  private:
    void FollowFrontWindow();

    CMainDialog& dialog_;
    ActiveGroupFollower follower_;
    FrontWindow front_;  // the last reported, on the user-interface thread
    std::string problem_;
    std::unique_ptr<FrontWindowWatch> watch_;  // ends first: no report comes after
};
