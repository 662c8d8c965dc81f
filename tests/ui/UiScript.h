// Driving modal runs from a test: every modal window runs its own nested
// loop, so what a test does inside one is scheduled before the window opens.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include <QTimer>

#include <functional>
#include <string>

namespace uitest {

// Runs action on the first visible top-level window that matches, as soon as
// one is shown (checked every few milliseconds). Deleting the returned timer
// before that cancels it.
QTimer* WhenShown(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action);

// The same for a dialog built from a template, and for a message box.
void WhenDialogShown(unsigned templateId, std::function<void(QWidget*)> action);
void WhenBoxShown(std::function<void(QMessageBox*)> action);

// The visible window of a template, or null.
QWidget* DialogWindowOf(unsigned templateId);

template <typename T> T* Control(QWidget* window, int id)
{
    return window->findChild<T*>(QStringLiteral("control_%1").arg(id));
}

// Whether inner lies centred in outer, to the pixel or within slack.
bool CentredIn(const QRect& inner, const QRect& outer, int slack = 1);

// The controls of a window in the order Tab visits them, from the first.
QList<QWidget*> TabOrder(QWidget* window);

// Answers the next open-file dialog by typing names into it, in folder, and
// pressing Enter, or Escape when accept is false.
void AnswerFileDialog(const std::string& folder, const QStringList& names, bool accept = true);

// Runs action on the next open-file dialog once it is shown.
void WhenFileDialogShown(std::function<void(QFileDialog*)> action);

// Shows folder in the open-file dialog and waits until its view lists rows
// entries (files the filter shows, and folders); false if it never does.
bool ShowFolder(QFileDialog* dialog, const std::string& folder, int rows);

// Presses the open-file dialog's Open button.
void PressOpen(QFileDialog* dialog);

// Drags urls over window at pos and drops them, as the platform delivers a
// drop: to the innermost widget there that takes drops. Returns whether the
// drag was accepted when it entered.
bool DropUrls(QWidget* window, const QPoint& pos, const QList<QUrl>& urls);

// Presses a message box's OK button.
void Dismiss(QMessageBox* box);

// Aborts the test program if it is still running after this many seconds,
// so that a window nobody closes fails the run instead of hanging it.
void ArmWatchdog(int seconds = 60);

}  // namespace uitest
