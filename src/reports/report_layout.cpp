/*
 * Builds the fixed catalogue of printed layouts and answers lookups by name. Small builders
 * (inOrder, caption, count, sum) assemble columns and footer cells. Four family builders
 * (documentLayout, tradeReport, partyList, ledger) stamp out layouts that share a design, and
 * buildLayouts adds the one-off layouts. layouts() builds the vector once, on its first call, and
 * never changes it afterwards. So the pointers that findLayout hands out stay valid for the rest
 * of the program.
 */
#include "reports/report_layout.h"

#include "reports/day_glance.h"

#include <algorithm>
#include <vector>

namespace velkor {

namespace {

using F = ReportFormat;
// Shared by most list layouts; the "%D" in it is replaced by the printing date when the header is
// filled.
const QString kReportingDate = QStringLiteral("Reporting Date :    %D");

// Binds each caption to the statement column at its own position, so the first entry reads column
// 0, the second column 1, and so on. The eight columns of a document layout therefore bind 0 to 7,
// and their statement must give at least eight columns.
QList<ReportColumn> inOrder(std::initializer_list<std::pair<const char*, F>> cols) {
    QList<ReportColumn> out;
    int i = 0;
    for (const auto& [caption, format] : cols)
        out.append({QString::fromUtf8(caption), i++, format});
    return out;
}

// The span lets a caption cover several page columns: span 2 at column 0 fills columns 0 and 1.
FooterCell caption(int column, const char* text, int span = 1) {
    FooterCell c;
    c.kind = FooterCell::Caption;
    c.column = column;
    c.span = span;
    c.text = QString::fromUtf8(text);
    return c;
}

// A count cell has no bind; it prints the number of rows under page column `column`.
FooterCell count(int column, F format = F::Number) {
    FooterCell c;
    c.kind = FooterCell::Count;
    c.column = column;
    c.format = format;
    return c;
}

// `column` is where the total is printed and `bind` is the statement column that is added up. They
// are equal in most layouts, but rptBank prints the sum of bind 4 under page column 5.
FooterCell sum(int column, int bind, F format) {
    FooterCell c;
    c.kind = FooterCell::Sum;
    c.column = column;
    c.bind = bind;
    c.format = format;
    return c;
}

// The four documents share one design; they differ in title, captions and price caption.
ReportLayout documentLayout(const char* name, const char* previewCaption, const char* title, const char* partyCaption,
                            const char* numberCaption, const char* priceCaption) {
    // Only Label11 and Label18 to Label20 get defaults here. The header lines also use Label12 to
    // Label17, which have no default in this layout, so their text must come from the printing
    // request.
    ReportLayout l;
    l.name = QString::fromUtf8(name);
    l.caption = QString::fromUtf8(previewCaption);
    l.title = QString::fromUtf8(title);
    l.labels = {{QStringLiteral("Label11"), QString::fromUtf8(partyCaption)},
                {QStringLiteral("Label18"), QString::fromUtf8(numberCaption)},
                {QStringLiteral("Label19"), QStringLiteral("Date:")},
                {QStringLiteral("Label20"), QStringLiteral("Time:")}};
    l.headerLines = {{QStringLiteral("{Label11}"), QStringLiteral("{Label18} {Label15}")},
                     {QStringLiteral("{Label12}"), QStringLiteral("{Label19} {Label16}")},
                     {QStringLiteral("{Label13}"), QStringLiteral("{Label20} {Label17}")},
                     {QStringLiteral("{Label14}"), QString()}};
    l.columns = inOrder({{"S.No", F::Number},
                         {"Device Name", F::Text},
                         {"Device Model", F::Text},
                         {"IME1", F::Text},
                         {"IME2", F::Text},
                         {"Qty", F::Number},
                         {priceCaption, F::Amount},
                         {"Item Net", F::Amount}});
    // The caption spans columns 0 and 1, the item count prints under Device Model (column 2), and
    // Qty and Item Net are summed from their own statement columns 5 and 7.
    l.footer = {caption(0, "TOTAL:            Items:", 2), count(2), sum(5, 5, F::Number), sum(7, 7, F::Amount)};
    return l;
}

// The title is the template {Label13}, whose default is the `title` argument, so a printing window
// can replace the title by setting that label.
ReportLayout tradeReport(const char* name, const char* previewCaption, const char* title, const char* numberCaption,
                         const char* priceCaption) {
    ReportLayout l;
    l.name = QString::fromUtf8(name);
    l.caption = QString::fromUtf8(previewCaption);
    l.title = QStringLiteral("{Label13}");
    l.dateLine = kReportingDate;
    l.labels = {{QStringLiteral("Label13"), QString::fromUtf8(title)}};
    // Header lines with an empty right text print only on the left.
    l.headerLines = {{QStringLiteral("{Label6}"), {}}, {QStringLiteral("{Label11}"), {}}};
    l.columns = inOrder({{"Date", F::Date},
                         {numberCaption, F::Number},
                         {"Company", F::Text},
                         {"Model", F::Text},
                         {"Product Name", F::Text},
                         {priceCaption, F::Amount},
                         {"Qty", F::Number},
                         {"Total", F::Amount}});
    l.footer = {caption(0, "TOTALS:"), sum(7, 7, F::Amount)};
    return l;
}

// Customer and supplier lists differ only in captions; the count prints under the name column and
// the balance is summed from statement column 5.
ReportLayout partyList(const char* name, const char* previewCaption, const char* title, const char* codeCaption,
                       const char* nameCaption) {
    ReportLayout l;
    l.name = QString::fromUtf8(name);
    l.caption = QString::fromUtf8(previewCaption);
    l.title = QString::fromUtf8(title);
    l.dateLine = kReportingDate;
    l.columns = inOrder({{codeCaption, F::Number},
                         {nameCaption, F::Text},
                         {"Address", F::Text},
                         {"Contact #", F::Text},
                         {"CNIC #", F::Text},
                         {"Balance", F::Grouped}});
    l.footer = {caption(0, "Total:"), count(1, F::Grouped), sum(5, 5, F::Grouped)};
    return l;
}

// Ledgers have no footer cells; the closing balance prints after the table through the Label12
// template, and the opening balance line is fixed text.
ReportLayout ledger(const char* name, const char* previewCaption, const char* title, const char* dueCaption,
                    const char* lowerCaption) {
    ReportLayout l;
    l.name = QString::fromUtf8(name);
    l.caption = QString::fromUtf8(previewCaption);
    l.title = QString::fromUtf8(title);
    l.dateLine = kReportingDate;
    l.headerLines = {{QStringLiteral("{Label11}"), {}},
                     {QStringLiteral("{Label15}"), {}},
                     {QStringLiteral("Opening Bal =  0.00"), {}}};
    l.columns = inOrder({{"Date", F::Date},
                         {"Entry #", F::Number},
                         {"Detail", F::Text},
                         {"Invoice Total", F::Amount},
                         {dueCaption, F::Amount},
                         {lowerCaption, F::Amount},
                         {"Balance", F::Amount}});
    l.footerLines = {QStringLiteral("Closing Balance {Label12}")};
    return l;
}

// Push order is the order layoutNames returns. Since findLayout returns the first case-insensitive
// match, two names differing only in case would leave the later one unreachable.
std::vector<ReportLayout> buildLayouts() {
    std::vector<ReportLayout> all;
    all.push_back(documentLayout("rptInvoice", "Invoice", "SALE INVOICE", "Customer Details:", "Inv #", "Sale"));
    all.push_back(documentLayout("rptSaleRet", "Sale Return", "SALE RETURN", "CUSTOMER Details:", "SR.No:", "Sale"));
    all.push_back(documentLayout("rptStockIn", "Stock In", "STOCK IN", "Supplier Details:", "P.No:", "Cost"));
    all.push_back(
        documentLayout("rptPReturn", "Purchase Return", "PURCHASE RETURN", "Supplier Details:", "PR #", "Cost"));
    all.push_back(tradeReport("rptSaleRep", "Sale Stock Report", "Sale Report", "Inv#", "Sale"));
    all.push_back(tradeReport("rptPurchRep", "Purchase Stock Report", "Purchase Report", "CRD#", "Cost"));

    {
        ReportLayout l;
        l.name = QStringLiteral("rptPresentStock");
        l.caption = QStringLiteral("Present Stock Report");
        l.title = QStringLiteral("Prresent Stock Position");
        l.dateLine = kReportingDate;
        l.columns = inOrder({{"Company", F::Text},
                             {"Model", F::Text},
                             {"Product Name", F::Text},
                             {"Qty", F::Number},
                             {"Cost", F::Amount},
                             {"Sale", F::Amount},
                             {"C.Total", F::Amount},
                             {"S.Total", F::Amount}});
        l.footer = {caption(0, "TOTALS:"), sum(6, 6, F::Amount), sum(7, 7, F::Amount)};
        all.push_back(l);
    }
    {
        ReportLayout l;
        l.name = QStringLiteral("rptSearchDev");
        l.caption = QStringLiteral("Device Search Report");
        l.title = QStringLiteral("Device Search ");
        l.dateLine = kReportingDate;
        // Label8 titles the party section, and Label19, empty by default, fills the Status field,
        // so Status prints blank unless the window sets it.
        l.labels = {{QStringLiteral("Label8"), QStringLiteral("Party Details")},
                    {QStringLiteral("Label19"), QString()}};
        auto box = [](const char* c, int bind, F f = F::Text) { return CardField{QString::fromUtf8(c), bind, {}, f}; };
        // The bound fields use binds 0 to 13, so boxCount is 14; the Status field, with bind -1,
        // adds no statement column.
        l.card = {
            {QStringLiteral("Device Details:"),
             {box("Name:", 0), box("Company:", 1), box("Model:", 2), box("IME1:", 3), box("IME2:", 4), box("IME3:", 5),
              box("IME4:", 6)}},
            {QStringLiteral("{Label8}"), {box("Name:", 7), box("Address:", 8), box("CNIC:", 9), box("Contact #", 10)}},
            {QStringLiteral("Other Details:"),
             {CardField{QStringLiteral("Status:"), -1, QStringLiteral("{Label19}"), F::Text}, box("Date:", 11, F::Date),
              box("Time:", 12, F::Time), box("Tr. #", 13, F::Number)}},
        };
        all.push_back(l);
    }
    {
        ReportLayout l;
        l.name = QStringLiteral("rptCompany");
        l.caption = QStringLiteral("Company Report");
        l.title = QStringLiteral("Company Report");
        l.dateLine = kReportingDate;
        l.columns = inOrder({{"SNO", F::Number}, {"Company Name", F::Text}});
        l.footer = {caption(0, "Total:"), count(1, F::Grouped)};
        all.push_back(l);
    }
    {
        ReportLayout l;
        l.name = QStringLiteral("rptModels");
        l.caption = QStringLiteral("Models Report");
        l.title = QStringLiteral("Device Models Report");
        l.dateLine = kReportingDate;
        // CMP is a bound statement column printed as a number, read from position 2.
        l.columns =
            inOrder({{"MDID", F::Number}, {"Model Name", F::Text}, {"CMP", F::Number}, {"Company Name", F::Text}});
        l.footer = {caption(0, "Total:"), count(1, F::Grouped)};
        all.push_back(l);
    }
    all.push_back(partyList("rptCustomer", "Customer Report", "Customers Report", "CID", "Customer Name"));
    all.push_back(partyList("rptSupplier", "Supplier Report", "Suppliers Report", "SID", "Supplier Name"));
    all.push_back(ledger("rptCustAcc", "Customer Account Details", "Customer Acconts Details", "Due", "Rec"));
    all.push_back(ledger("rptSuppAcc", "Supplier Account Details", "Supplier Acconts Details", "Amt Due", "Amt Paid"));
    {
        // The contact box is bound fourth but printed right of the account title.
        ReportLayout l;
        // Binds are given explicitly here, so inOrder is not used: Account Title reads statement
        // column 5 and Contact column 3, and boxCount is still 6.
        l.name = QStringLiteral("rptBank");
        l.caption = QStringLiteral("Bank List");
        l.title = QStringLiteral("BANK  LIST");
        // Uses a per-page date line instead of the report-header dateLine.
        l.pageDateLine = QStringLiteral("Date: %D");
        l.columns = {{QStringLiteral("Code"), 0, F::Number},      {QStringLiteral("Name"), 1, F::Text},
                     {QStringLiteral("Account No."), 2, F::Text}, {QStringLiteral("Account Title"), 5, F::Text},
                     {QStringLiteral("Contact"), 3, F::Text},     {QStringLiteral("Balance"), 4, F::Grouped}};
        // The only footer cell prints under Balance (page column 5) and sums statement column 4,
        // the same column the Balance box shows.
        l.footer = {sum(5, 4, F::Grouped)};
        all.push_back(l);
    }
    {
        ReportLayout l;
        l.name = QStringLiteral("rptBankStat");
        l.caption = QStringLiteral("Bank Statement");
        l.title = QStringLiteral("Bank Account Details");
        l.dateLine = kReportingDate;
        // Label6 defaults to a fixed opening balance and is used as the third header line, so a
        // window can replace it.
        l.labels = {{QStringLiteral("Label6"), QStringLiteral("Opening Bal =  0.00")}};
        l.headerLines = {
            {QStringLiteral("{Label11}"), {}}, {QStringLiteral("{Label15}"), {}}, {QStringLiteral("{Label6}"), {}}};
        l.columns = inOrder({{"NBR", F::Number},
                             {"Date", F::Date},
                             {"Details", F::Text},
                             {"Deposite", F::Amount},
                             {"Withdrawal", F::Amount},
                             {"Balance", F::Amount}});
        all.push_back(l);
    }
    {
        ReportLayout l;
        l.name = QStringLiteral("rptExp");
        l.caption = QStringLiteral("Expense Report");
        l.title = QStringLiteral("Expense Report");
        l.dateLine = kReportingDate;
        l.headerLines = {{QStringLiteral("{Label1}"), {}}, {QStringLiteral("{Label2}"), {}}};
        l.columns = inOrder({{"SNO", F::Number},
                             {"Date", F::Date},
                             {"Head", F::Number},
                             {"Name", F::Text},
                             {"Details", F::Text},
                             {"Amount", F::Amount}});
        l.footer = {sum(5, 5, F::Amount)};
        all.push_back(l);
    }
    {
        // The Z report: one card for the stored close, bound in the order of its statement.
        ReportLayout l;
        l.name = QStringLiteral("rptDayClose");
        l.caption = QStringLiteral("Day Close");
        l.title = QStringLiteral("DAY CLOSE (Z REPORT)");
        l.dateLine = kReportingDate;
        l.headerLines = {
            {QStringLiteral("{Label1}"), {}}, {QStringLiteral("{Label2}"), {}}, {QStringLiteral("{Label3}"), {}}};
        // Day-close boxes default to Grouped; the note counts and the closing note override it.
        auto box = [](const QString& c, int bind, F f = F::Grouped) { return CardField{c, bind, {}, f}; };
        CardSection expected{QStringLiteral("Expected in the drawer"), {box(QStringLiteral("Opening float"), 0)}};
        // Binds are handed out in field order. With k drawer parts: Opening float is 0, the parts
        // are 1 to k, Expected is k+1, the seven note counts are k+2 to k+8, then Coins k+9,
        // Counted k+10, Difference k+11 and Note k+12, so boxCount is k+13.
        int bind = 1;
        for (DrawerPart part : kDrawerParts)
            expected.fields.append(box(drawerPartName(part), bind++));
        expected.fields.append(box(QStringLiteral("Expected"), bind++));
        CardSection counted{QStringLiteral("Counted"), {}};
        // The denominations are caption text only; each one's count is read from the next bind in
        // order.
        for (const char* note : {"5000", "1000", "500", "100", "50", "20", "10"})
            counted.fields.append(box(QStringLiteral("Notes of %1").arg(QLatin1String(note)), bind++, F::Number));
        counted.fields.append(box(QStringLiteral("Coins"), bind++));
        counted.fields.append(box(QStringLiteral("Counted"), bind++));
        counted.fields.append(box(QStringLiteral("Difference"), bind++));
        counted.fields.append(box(QStringLiteral("Note"), bind++, F::Text));
        l.card = {expected, counted};
        all.push_back(l);
    }
    {
        // Who changed what; Label1 says which acts the window chose.
        ReportLayout l;
        l.name = QStringLiteral("rptAuditTrail");
        l.caption = QStringLiteral("Audit Trail");
        l.title = QStringLiteral("Audit Trail");
        l.dateLine = kReportingDate;
        l.headerLines = {{QStringLiteral("{Label1}"), {}}};
        // Stamp converts the stored UTC clock text to local time, and Data prints the stored JSON
        // as name/value pairs.
        l.columns = inOrder({{"Seq", F::Number},
                             {"Date / Time", F::Stamp},
                             {"User", F::Text},
                             {"Workstation", F::Text},
                             {"Action", F::Text},
                             {"Kind", F::Text},
                             {"No.", F::Number},
                             {"Before", F::Data},
                             {"After", F::Data}});
        l.footer = {caption(0, "Total:"), count(1, F::Grouped)};
        all.push_back(l);
    }
    return all;
}

// A function-local static is built on the first call only, and C++ makes that first initialisation
// happen once even under concurrent calls.
const std::vector<ReportLayout>& layouts() {
    static const std::vector<ReportLayout> all = buildLayouts();
    return all;
}

} // namespace

// Returns the highest bind plus one, not the number of columns. Columns and card fields are both
// counted, and a label-only card field (bind -1) contributes 0. Footer sum binds are not counted,
// so a sum must use a column that a box also binds.
int ReportLayout::boxCount() const {
    int n = 0;
    for (const ReportColumn& c : columns)
        n = std::max(n, c.bind + 1);
    for (const CardSection& s : card)
        for (const CardField& f : s.fields)
            n = std::max(n, f.bind + 1);
    return n;
}

// Linear search in catalogue order; the pointer refers into the static vector and is null when no
// name matches.
const ReportLayout* findLayout(const QString& name) {
    for (const ReportLayout& l : layouts())
        if (l.name.compare(name, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QStringList layoutNames() {
    QStringList names;
    for (const ReportLayout& l : layouts())
        names << l.name;
    return names;
}

} // namespace velkor
