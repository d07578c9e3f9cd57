/*
 * Holds the table layout of the store as plain text, from which CreateStoreTables builds the
 * database. Each field list is split at its commas, and FieldOf turns each name into a text field,
 * or a memo field when it ends in "*". For example, "Name,RefNum,Hidden" gives three text fields,
 * and "NotePad*" gives a memo field called NotePad. The importers in CStore name the same tables
 * by their own literals, so a renamed table has to change in both places.
 */
#include "xamdb/Store.h"

namespace xamdb {

// The array is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::array<TableSchema, 13>& StoreSchema() {
    // Adjacent literals join into one list, so a piece that continues on the next line must end
    // with its comma; otherwise two field names would merge into one. Names are not trimmed after
    // the split, so no blanks may stand around the commas. The size is part of the type: adding a
    // table means changing it here and in the declaration.
    static const std::array<TableSchema, 13> schema = {{
        {"CrsTransaction", "XA_TRNS",
         "TrnsID,TrnsType,TrnsDate,Accnt,TrnsName,TrnsClass,Amount,DocNum,MemoFld*,IsClear,ToPrint,Qnty,"
         "Price,InvItem,NameIsTaxable,Addr1,Addr2,Addr3,Addr4,Addr5,DueDate,Terms,Paid,PayMeth,ShipVia,"
         "ShipDate,Rep,PONum,InvTitle,InvMemo,SAddr1,SAddr2,SAddr3,SAddr4,SAddr5,Taxable,ReimbExp,"
         "ServiceDate"},
        {"CrsXAAccnt", "XA_ACCNT", "Name,RefNum,AccntType,OBAmount,Descript,AccntNum,BankNum,Hidden"},
        {"CrsTERMS", "XA_TERMS", "TermName,RefNum,DueDays,MinDays,DiscPer,DiscDays,TermsType,Hidden"},
        {"CrsEMP", "XA_EMP",
         "EmpName,RefNum,Initials,Addr1,Addr2,Addr3,Addr4,Addr5,SSNo,Phone1,Phone2,IsNote,NotePad*,"
         "FirstName,MidInitial,LastName,Salutation,CustFld1,CustFld2,CustFld3,CustFld4,CustFld5,CustFld6,"
         "CustFld7,CustFld8,CustFld9,CustFld10,CustFld11,CustFld12,CustFld13,CustFld14,CustFld15,Hidden"},
        {"CrsINVITEM", "XA_INVITEM",
         "ItemName,RefNum,InvItemType,InvDesc,PurchaseDesc,Accnt,AssetAccnt,CogsAccnt,QntyOnHand,"
         "QntyOnHandCost,Price,Cost,Taxable,PayMeth,TaxVend,TaxDist,PrefVend,ReorderPoint,CustFld1,"
         "CustFld2,CustFld3,CustFld4,CustFld5,Hidden"},
        {"CrsOTHNAME", "XA_OTHERNAME",
         "OtherName,RefNum,Addr1,Addr2,Addr3,Addr4,Addr5,Phone1,Phone2,FaxNum,IsNote,NotePad*,Salutation,"
         "CompanyName,FirstName,MidInitial,LastName,Hidden"},
        {"CrsVEND", "XA_VEND",
         "VendName,RefNum,PrintAs,Addr1,Addr2,Addr3,Addr4,Addr5,VType,Phone1,Phone2,FaxNum,IsNote,TaxID,"
         "CrLimit,Terms,NotePad*,Salutation,CompanyName,FirstName,MidInitial,LastName,CustFld1,CustFld2,"
         "CustFld3,CustFld4,CustFld5,CustFld6,CustFld7,CustFld8,CustFld9,CustFld10,CustFld11,CustFld12,"
         "CustFld13,CustFld14,CustFld15,Hidden"},
        {"CrsCLASS", "XA_CLASS", "Name,RefNum,Hidden"},
        {"CrsSHIP", "XA_SHIP", "Name,RefNum,Hidden"},
        {"CrsINVMEMO", "XA_INVMEMO", "Name,RefNum,Hidden"},
        {"CrsVTYPE", "XA_VTYPE", "Name,RefNum,Hidden"},
        {"CrsGRPITEM", "XA_GRPITEM",
         "Identifier,ItemName,RefNum,ItemType,GrpDesc,ToPrint,ItemQnty,GrpCustFld1,GrpCustFld2,"
         "GrpCustFld3,GrpCustFld4,GrpCustFld5"},
        {"CrsCUST", "XA_CUST",
         "CustName,RefNum,CustBAddr1,CustBAddr2,CustBAddr3,CustBAddr4,CustBAddr5,CustSAddr1,CustSAddr2,"
         "CustSAddr3,CustSAddr4,CustSAddr5,CustPhone1,CustPhone2,CustFaxNum,CustIsNote,CustType,"
         "CustTerms,CustIsTaxable,CustCrLimit,CustResaleNum,CustRep,CustTaxItem,CustNotePad*,"
         "CustSalutation,CustCoName,CustFirstName,CustMidInit,CustLastName,CustFld1,CustFld2,CustFld3,"
         "CustFld4,CustFld5,CustFld6,CustFld7,CustFld8,CustFld9,CustFld10,CustFld11,CustFld12,CustFld13,"
         "CustFld14,CustFld15,Hidden"},
    }};
    return schema;
}

} // namespace xamdb
