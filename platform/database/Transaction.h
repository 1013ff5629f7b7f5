#pragma once
// A unit of work on one connection: everything done while it lives is kept only when commit() is
// called; otherwise it is rolled back when the object goes away. Transactions may nest.
namespace database {

class Connection;

class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    void rollback() noexcept;

    Connection& m_connection;
    bool m_done = false;
};

} // namespace database
