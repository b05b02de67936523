#pragma once

#include <QString>
#include <optional>

// Where the login form keeps remembered passwords.
class TPasswordStore {
public:
    virtual ~TPasswordStore() = default;
    // Whether the store answers; without it no password is remembered.
    virtual bool Available() = 0;
    // The password remembered for `user`; empty when there is none.
    virtual QString Read(const QString &user) = 0;
    virtual void Write(const QString &user, const QString &password) = 0;
    virtual void Remove(const QString &user) = 0;
};

namespace QKeychain {
class Job;
}

// The desktop keyring (Secret Service or KWallet, through QtKeychain), one
// entry per name under a service: the login's under Service, one entry per
// dispatcher name. Never falls back to a file in the clear. A
// keyring that does not answer in time (the time leaves room for typing the
// keyring's own unlock password), or has no backend, counts as absent for
// the rest of the run.
class TKeyringPasswordStore : public TPasswordStore {
public:
    static const QString Service;

    explicit TKeyringPasswordStore(int timeoutMs = 30000, QString service = Service)
        : timeoutMs_(timeoutMs), service_(std::move(service)) {}

    bool Available() override;
    QString Read(const QString &user) override;
    void Write(const QString &user, const QString &password) override;
    void Remove(const QString &user) override;

private:
    // Runs the job and waits for it; the job frees itself. Empty when the
    // keyring did not answer.
    std::optional<QString> Run(QKeychain::Job *job);

    int timeoutMs_;
    QString service_;
    std::optional<bool> available_;
};
