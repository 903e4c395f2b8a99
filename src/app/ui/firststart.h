#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// The first start in a folder without a hotel: instead of only an error, the window offers to
// create the hotel there (empty, or the demo hotel) or to set up the connection to the database
// server with dbsetup. The hotel is made by hotelctl init, exactly as from the command line.
class FirstStart : public QDialog {
    Q_OBJECT
public:
    enum Outcome { Quit = 0, Created = 1, ServerSetUp = 2 };

    FirstStart(QString home, QString programDir, const QString& reason, QWidget* parent = nullptr);

    // The hotelctl next to the program (installed, or in its build tree); empty when none.
    static QString hotelctlProgram(const QString& programDir);

    // Creates the hotel; a failure is shown and the window stays. Returns whether it was made.
    bool create(bool demo);
    // Runs dbsetup and waits for it; the caller then tries the hotel again.
    bool setUpServer();

private:
    QString m_home;
    QString m_programDir;
    QLabel* m_status = nullptr;
};
