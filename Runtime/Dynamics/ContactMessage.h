// The kit's contact report: appends one contact record per reported actor pair.
#pragma once

#include "Platform/PhysicsKit/UserReports.h"
#include "Runtime/Dynamics/PhysicsReportRecords.h"

class ContactMessage : public PhysicsKit::UserContactReport
{
public:
    explicit ContactMessage(ContactRecordList& records) : m_Records(records) {}
    void onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events) override;

private:
    ContactRecordList& m_Records;
};
