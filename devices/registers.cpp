/*
 * Keeps three places in step for a register number: its row in AssignedRegisters, the Current mark
 * in Registers, and this station's own setting. AssignedRegisters says that a number is taken but
 * not by whom, so the code tells its own number from another station's by comparing it with the
 * setting. save and remove do their database work inside one Transaction and change the setting
 * after the commit. A failure before the commit thus leaves setting and tables agreeing.
 */
#include "registers.h"

#include "db.h"
#include "dbfailure.h"
#include "stationsettings.h"

namespace pos::Registers {

namespace {

QString mine() { return StationSettings::value(StationSettings::kRegisterNumber).trimmed(); }

void release(const QString &number)
{
    gConn().exec(R"(DELETE FROM "AssignedRegisters" WHERE "RegNumber" = ?)", {number});
}

// Takes the number for this station; false when another station holds it.
// One conditional statement each, so two stations cannot both take it
// from a row they both read.
bool claim(const QString &number)
{
    if (gConn().execCount(R"(UPDATE "AssignedRegisters" SET "AssignedAlready" = TRUE
                             WHERE "RegNumber" = ? AND "AssignedAlready" = FALSE)", {number}) > 0)
        return true;
    // Reached when no free row exists for the number, as on its first use. The row is added unless
    // a taken one is already there.
    gConn().exec(R"(INSERT INTO "AssignedRegisters" ("RegNumber", "AssignedAlready")
                    SELECT ?, TRUE WHERE NOT EXISTS
                      (SELECT 1 FROM "AssignedRegisters" WHERE "RegNumber" = ? AND "AssignedAlready" = TRUE))",
                 {number, number});
    return gConn().scalar(R"(SELECT COUNT(*) FROM "AssignedRegisters" WHERE "RegNumber" = ? AND "AssignedAlready" = TRUE)",
                          {number}).toInt() == 1;
}

} // namespace

std::vector<Record> load()
{
    std::vector<Record> out;
    QSqlQuery q = gConn().exec(R"(SELECT "IDNumber", "Description", "Current", "LogOn" FROM "Registers" ORDER BY "IDNumber")");
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toBool(), q.value(3).toBool()});
    return out;
}

bool heldElsewhere(const QString &number)
{
    // The row of this station's own number is marked taken too, so the number must be ruled out
    // here before the table is asked.
    if (number == mine())
        return false;
    return gConn().scalar(R"(SELECT COUNT(*) FROM "AssignedRegisters" WHERE "RegNumber" = ? AND "AssignedAlready" = TRUE)",
                          {number}).toInt() > 0;
}

Outcome save(const Update &u, QString *error)
{
    const QString number = u.record.IDNumber.trimmed();
    const QString held = mine();
    try {
        Transaction tx;
        bool becomesMine = false, givenUp = false;
        if (u.currentChecked) {
            if (number != held) {
                if (heldElsewhere(number) || !claim(number))
                    return Outcome::HeldByAnotherStation; // the transaction rolls back
                if (!held.isEmpty())
                    release(held); // a station holds one number: the old one is free again
            } else {
                claim(number); // already this station's: make sure the row says so
            }
            becomesMine = true;
        } else if (u.currentEnabled && number == held && !held.isEmpty()) {
            // An unchecked box gives up the number just when the box was enabled and the record is
            // this station's own; otherwise the assignment stays as it is.
            release(number);
            givenUp = true;
        }

        // Three states: true when taken, false when given up, and an invalid QVariant when the
        // assignment is untouched. In the last case an existing record keeps its Current, while a
        // new one starts with false.
        const QVariant current = becomesMine ? QVariant(true) : givenUp ? QVariant(false) : QVariant();
        if (u.originalId.isEmpty()) {
            gConn().insert("Registers", {{"IDNumber", number}, {"Description", u.record.Description},
                                         {"Current", current.isValid() ? current.toBool() : false},
                                         {"LogOn", u.record.LogOn}});
        } else {
            gConn().exec(R"(UPDATE "Registers" SET "IDNumber" = ?, "Description" = ?, "LogOn" = ? WHERE "IDNumber" = ?)",
                         {number, u.record.Description, u.record.LogOn, u.originalId});
            // The row already carries its new number here. When record 3 is renumbered 4, the
            // update above looks for 3 and this one for 4.
            if (current.isValid())
                gConn().exec(R"(UPDATE "Registers" SET "Current" = ? WHERE "IDNumber" = ?)", {current.toBool(), number});
        }
        if (becomesMine && !u.cashierId.isEmpty())
            gConn().exec(R"(UPDATE "Checkers" SET "SignedOn" = TRUE, "POSNumber" = ? WHERE "IDNumber" = ?)",
                         {number, u.cashierId});
        tx.commit();

        if (becomesMine)
            StationSettings::set(StationSettings::kRegisterNumber, number);
        else if (givenUp)
            StationSettings::set(StationSettings::kRegisterNumber, QString());
        return Outcome::Saved;
    } catch (const DbError &e) {
        LogDbFailure("register not saved", e);
        if (error)
            *error = QStringLiteral("The register could not be saved; nothing was changed.");
        return Outcome::Failed;
    }
}

bool remove(const QString &id, QString *error)
{
    try {
        Transaction tx;
        gConn().exec(R"(DELETE FROM "Registers" WHERE "IDNumber" = ?)", {id});
        // A station without a number has an empty setting, which an empty id would match; the
        // first test keeps that from counting as its own register.
        const bool own = !id.isEmpty() && id == mine();
        if (own)
            release(id);
        tx.commit();
        if (own)
            StationSettings::set(StationSettings::kRegisterNumber, QString());
        return true;
    } catch (const DbError &e) {
        LogDbFailure("register not removed", e);
        if (error)
            *error = QStringLiteral("The register could not be removed; nothing was changed.");
        return false;
    }
}

} // namespace pos::Registers
